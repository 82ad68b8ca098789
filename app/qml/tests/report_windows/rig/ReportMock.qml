import QtQuick

// The members of Backend that the report windows use, with answers a test sets and every
// call recorded. The online sends only record their call; the test answers them by emitting
// messageSent or problemReportSent when it wants (late, or not at all).
QtObject {
    property string supportEmail: "support@vantrel.com"
    property string attachReportTitle: ""
    property int markedConversionCount: 0
    property bool crashOffer: true
    property bool uiDark: true

    property var records: ({})
    property string folderAnswer: ""
    property var notCopiedAnswer: []
    property string planAnswer: ""
    property int lastCopyAnswer: 0
    property string sharedAnswer: ""
    property string troubleAnswer: ""

    property var calls: []
    property string clipboard: ""
    // When set (a real Backend), the texts of what is sent come from it instead of the
    // stand-in's marked-up echo.
    property var texts: null

    signal messageSent(bool ok, string id, string message)
    signal problemReportSent(bool ok, string id, var omitted, string message)
    signal conversionsDeleted(int gone, string trouble)
    signal conversionsChanged()
    signal selectionChanged()
    signal popupWindowPressedOutside(var window)

    function note(name, args) {
        var c = calls.slice()
        c.push({ name: name, args: args })
        calls = c
    }
    function count(name) {
        var n = 0
        for (var i = 0; i < calls.length; ++i)
            if (calls[i].name === name)
                n += 1
        return n
    }
    function last(name) {
        for (var i = calls.length - 1; i >= 0; --i)
            if (calls[i].name === name)
                return calls[i].args
        return null
    }
    function reset() {
        calls = []
        clipboard = ""
        attachReportTitle = ""
        markedConversionCount = 0
        crashOffer = true
        records = {}
        folderAnswer = ""
        planAnswer = ""
        lastCopyAnswer = 0
        sharedAnswer = ""
        troubleAnswer = ""
        texts = null
    }

    function bugReportText(description, includeDetails, feedback, attach) {
        if (texts)
            return texts.bugReportText(description, includeDetails, feedback, attach)
        return "TEXT|" + description.trim() + "|" + includeDetails + "|" + feedback + "|" + attach
    }
    function sendMessageOnline(description, includeDetails, feedback, attach, replyTo) {
        note("sendMessageOnline", [description, includeDetails, feedback, attach, replyTo])
    }
    function copyText(text) {
        clipboard = text
        note("copyText", [text])
    }
    function problemInfo(ids) {
        var out = []
        for (var i = 0; i < ids.length; ++i)
            if (records[ids[i]])
                out.push(records[ids[i]])
        return out
    }
    function problemReportText(ids, comment, includeSession) {
        if (texts)
            return texts.problemReportText(ids, comment, includeSession)
        return "REPORT|" + ids.join(",") + "|" + comment + "|" + includeSession
    }
    function sendProblemReportOnline(ids, comment, includeSession, replyTo) {
        note("sendProblemReportOnline", [ids, comment, includeSession, replyTo])
    }
    function sendProblemReport(ids, comment, includeSession) {
        note("sendProblemReport", [ids, comment, includeSession])
        return folderAnswer
    }
    function problemMailOpened() { return true }
    function problemFilesNotCopied() { return notCopiedAnswer }
    function revealPath(path) { note("revealPath", [path]) }
    function deletePlan() { return planAnswer }
    function deleteLastCopyCount() { return lastCopyAnswer }
    function deleteSharedNote() { return sharedAnswer }
    function deleteMarkedConversions() {
        note("deleteMarkedConversions", [])
        conversionsDeleted(troubleAnswer === "" ? 2 : 1, troubleAnswer)
    }
    function windowShown(w) { return !!w && w.visible }
    function windowForceShow(w) {}
    function windowNote(line) {}
    function windowState(w, over) { return "" }
}
