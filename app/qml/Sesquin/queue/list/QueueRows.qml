import QtQuick
import QtQml.Models
import Sesquin

// The queue list's model: every queued row, or, while the Filter box holds words, only the
// rows of the group "match". Nothing is built for a row outside the group, so filtering a
// queue of thousands of rows costs a few row items, not thousands.
DelegateModel {
    id: qdm

    // The list that shows these rows; its findText decides which group it shows.
    property Item list: null
    readonly property bool filtered: !!list && list.findText !== ""

    model: backend.queueModel
    delegate: QueueRow {}
    groups: [
        DelegateModelGroup {
            id: matchGroup
            name: "match"
            // While filtered a row that arrives joins only when syncFind says it matches.
            includeByDefault: !qdm.filtered
        }
    ]
    filterOnGroup: filtered ? "match" : "items"

    // The group for the words w, made whole before the list switches to it.
    function applyFind(w) {
        var n = items.count
        if (w !== "") {
            if (n > 0)
                items.removeGroups(0, n, "match")
            var runs = backend.queueFindRuns(w)
            for (var i = 0; i + 1 < runs.length; i += 2) {
                var start = runs[i], count = runs[i + 1]
                if (start >= 0 && count > 0 && start + count <= n)
                    items.addGroups(start, count, "match")
            }
        } else if (n > 0) {
            items.addGroups(0, n, "match")
        }
        if (list)
            list.findRows = backend.queueCount
    }

    // After rows came or went under a filter: only memberships that are wrong change.
    function syncFind(w) {
        var runs = backend.queueFindRuns(w)
        var k = 0
        var n = items.count
        for (var i = 0; i < n; ++i) {
            while (k + 1 < runs.length && i >= runs[k] + runs[k + 1])
                k += 2
            var want = k + 1 < runs.length && i >= runs[k]
            var item = items.get(i)
            if (item.inMatch !== want) {
                if (want)
                    items.addGroups(i, 1, "match")
                else
                    items.removeGroups(i, 1, "match")
            }
        }
        if (list)
            list.findRows = backend.queueCount
    }

    // The list position of queue row r: r itself while unfiltered; its place in "match"
    // while filtered; -1 for a row the filter hides or a row out of range.
    function positionOf(r) {
        if (r < 0 || r >= items.count)
            return -1
        if (!filtered)
            return r
        var item = items.get(r)
        return item.inMatch ? item.matchIndex : -1
    }
}
