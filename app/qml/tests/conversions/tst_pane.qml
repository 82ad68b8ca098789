import QtQuick
import QtQuick.Window
import QtTest
import Sesquin
import "history.js" as History

// The Conversions pane over the real Backend, its history loaded from conversions.tsv
// fixtures.
TestCase {
    id: tc
    name: "ConversionsPane"
    when: windowShown

    Component {
        id: windowComp
        Window {
            property int pane: 0
            property alias convPane: thePane
            width: 1250
            height: 640
            visible: true
            color: Theme.bg
            // Wired as the main window wires it.
            ConversionsPane {
                id: thePane
                anchors.fill: parent
                listFocus: pane === 2
                onListPressed: pane = 2
            }
        }
    }

    property var win: null
    property var pane: null

    function files() { return History.home(backend) }

    // Five conversions in three runs: today, yesterday and an older day; one failed, one
    // with a problem.
    function standardHistory() {
        var dir = files()
        testRig.writeFile(dir + "/Alpha/Alpha.rpp", "<REAPER_PROJECT\n>\n")
        testRig.writeFile(dir + "/Alpha/Alpha-vantrel-report.txt", "Alpha\n")
        testRig.writeFile(dir + "/Beta/Beta.rpp", "<REAPER_PROJECT\n>\n")
        testRig.writeFile(dir + "/sessions/Beta.ptx", "x")
        return [
            { run: 3, when: History.stamp(0, "09:05"), name: "Alpha",
              output: dir + "/Alpha/Alpha.rpp", folder: dir + "/Alpha",
              report: dir + "/Alpha/Alpha-vantrel-report.txt",
              summary: "3 tracks \u00b7 2 plug-ins, 1 with settings" },
            { run: 3, when: History.stamp(0, "09:06"), name: "Beta",
              source: dir + "/sessions/Beta.ptx",
              output: dir + "/Beta/Beta.rpp", folder: dir + "/Beta",
              summary: "2 tracks\u001fA <b>&amp</b> reason", severity: 1 },
            { run: 2, when: History.stamp(1, "17:40"), name: "Gamma", ok: false, severity: 2,
              summary: "Didn\u2019t convert", problem: "crash: the converter stopped",
              id: "100-1", source: dir + "/sessions/Gamma.ptx" },
            { run: 1, when: "2025-09-07 17:23", name: "Delta", unread: false,
              output: dir + "/Delta/Delta.rpp", problem: "timeout: it took too long",
              id: "100-2", sent: "2025-09-07" },
            { run: 1, when: "2025-09-07 17:24", name: "Epsilon", unread: false,
              summary: "Converted" }
        ]
    }

    function makePane(records) {
        History.load(backend, testRig, records === undefined ? standardHistory() : records)
        win = createTemporaryObject(windowComp, tc)
        verify(win)
        pane = win.convPane
        waitForRendering(pane)
        return pane
    }

    function child(name) {
        var c = findChild(pane, name)
        verify(c, name)
        return c
    }

    function rowItem(i) {
        var view = child("historyView")
        view.forceLayout()
        var item = view.itemAtIndex(i)
        verify(item, "row " + i)
        return item
    }

    // A click on row i's ground, with keys.
    function clickRow(i, modifiers, button) {
        var ground = findChild(rowItem(i), "rowGround")
        mouseClick(ground, ground.width / 2, ground.height / 2,
                   button === undefined ? Qt.LeftButton : button,
                   modifiers === undefined ? Qt.NoModifier : modifiers)
    }

    // A window width, once the window has taken it.
    function widen(w, target) {
        var x = target === undefined ? win : target
        x.width = w
        tryCompare(x.convPane, "width", w)
    }

    // The saved list width back at 440, dragged in a window wide enough to allow it.
    function resetSplit() {
        var w = win.width
        widen(1250)
        pane.dragStart(0)
        pane.dragTo(440 - pane.split.listW)
        compare(pane.split.listW, 440)
        widen(w)
    }

    function marks() {
        var out = []
        for (var i = 0; i < backend.conversionCount; ++i)
            if (backend.conversionMarked(i))
                out.push(i)
        return out.join(",")
    }

    function init() {
        Theme.mode = "dark"
        backend.setSelectAnchor(1, -1)
    }

    function cleanup() {
        // The saved split back at its default for the next test.
        if (pane)
            resetSplit()
        backend.selectedConversion = -1
        backend.clearConversionMarks()
        pane = null
        win = null
    }

    // ---- Frame ------------------------------------------------------------------------

    function test_empty_history_shows_only_the_two_lines() {
        makePane([])
        verify(child("emptyState").visible)
        verify(!child("mainRow").visible)
    }

    function test_a_filter_that_matches_nothing_keeps_the_columns() {
        makePane()
        var filter = child("convFilter")
        filter.text = "no such thing"
        compare(backend.conversionCount, 0)
        verify(child("mainRow").visible)
        verify(child("noMatch").visible)
        compare(child("countText").text, "0 conversions")
        filter.text = "alpha"
        compare(child("countText").text, "1 conversion")
        verify(!child("noMatch").visible)
        filter.text = ""
    }

    function test_held_flags_through_deselect_and_relocation() {
        makePane()
        verify(pane.heldExists && pane.heldReportExists && pane.heldSourceExists)
        // Gamma wrote no project and its session is gone.
        backend.selectedConversion = 2
        verify(!pane.heldExists)
        verify(!pane.heldSourceExists)
        backend.selectedConversion = -1
        verify(!pane.heldExists, "the flag holds through the fade")
        verify(!pane.heldSourceExists)
        // Beta: the project is there, its report is not.
        backend.selectedConversion = 1
        verify(pane.heldExists)
        verify(!pane.heldReportExists)
        backend.selectedConversion = -1
        verify(pane.heldExists)
        // Delta's project is missing; relocating it makes the flag true at once.
        backend.selectedConversion = 3
        verify(!pane.heldExists)
        var moved = files() + "/Moved/Delta.rpp"
        testRig.writeFile(moved, "<REAPER_PROJECT\n>\n")
        backend.relocateSelected(moved)
        verify(pane.heldExists)
        compare(findChild(pane, "revealProject").opacity, 1)
    }

    function test_split_width_saved_and_restored_on_a_new_window() {
        makePane()
        widen(1250)
        var split = pane.split
        compare(split.listW, 440)
        var drag = child("convDrag")
        var root = win.contentItem
        var p = drag.mapToItem(root, 6, drag.height / 2)
        mousePress(root, p.x, p.y)
        mouseMove(root, p.x - 500, p.y)
        compare(split.listW, 300, "never below 300")
        mouseMove(root, p.x + 2000, p.y)
        compare(split.listW, split.dragMost, "stops where the buttons would tighten")
        verify(split.dragMost < split.most)
        mouseMove(root, p.x - 37, p.y)
        mouseRelease(root, p.x - 37, p.y)
        compare(split.listW, 403)
        compare(child("listCol").width, 403)
        win.destroy()
        wait(0)
        var again = createTemporaryObject(windowComp, tc)
        widen(1250, again)
        waitForRendering(again.convPane)
        compare(again.convPane.split.listW, 403)
        // A narrow window shows the list at `most`; widening brings the saved width back.
        widen(900, again)
        verify(again.convPane.split.listW < 403)
        compare(again.convPane.split.listW, again.convPane.split.most)
        widen(1250, again)
        compare(again.convPane.split.listW, 403)
        // Leave the default for the other tests.
        again.convPane.dragStart(0)
        again.convPane.dragTo(37)
        compare(again.convPane.split.listW, 440)
        pane = null
    }

    function test_drag_line_stays_lit_for_the_whole_drag() {
        makePane()
        var drag = child("convDrag")
        var line = child("convDragLine")
        mouseMove(drag, 6, 40)
        tryVerify(function() { return line.color.a > 0.99 })
        mousePress(drag, 6, 40)
        mouseMove(drag, 6 + 200, 40)
        verify(drag.lit, "lit while pressed though the pointer is off the area")
        mouseRelease(drag, 6 + 200, 40)
        mouseMove(child("reportCard"), 300, 300)
        tryVerify(function() { return line.color.a < 0.01 }, 10000, "fades back after release")
    }

    // ---- Stamps -----------------------------------------------------------------------

    function test_stamps_data() {
        return [
            { tag: "today", w: History.stamp(0, "09:05"), short: "09:05", run: "Today \u00b7 09:05" },
            { tag: "yesterday", w: History.stamp(1, "17:40"), short: History.stamp(1, "").substring(0, 10),
              run: "Yesterday \u00b7 17:40" },
            { tag: "older", w: "2025-09-07 17:23", short: "2025-09-07", run: "Sep 7, 2025 \u00b7 17:23" },
            { tag: "new year", w: "2024-01-01 00:00", short: "2024-01-01", run: "Jan 1, 2024 \u00b7 00:00" },
            { tag: "15 characters", w: "2025-09-07 17:2", short: "2025-09-07 17:2", run: "2025-09-07 17:2" },
            { tag: "empty", w: "", short: "", run: "" },
            { tag: "missing", w: undefined, short: "", run: "" }
        ]
    }

    function test_stamps(data) {
        makePane([])
        compare(pane.whenShort(data.w), data.short)
        compare(pane.runLabel(data.w), data.run)
    }

    function test_rows_show_run_bands_and_times() {
        makePane()
        compare(findChild(rowItem(0), "runLabel").text, "Today \u00b7 09:05")
        verify(!findChild(rowItem(0), "runRule").visible, "the newest run has no rule")
        verify(!findChild(rowItem(1), "runBand").visible)
        compare(rowItem(1).height, 46)
        compare(rowItem(2).height, 72)
        verify(findChild(rowItem(2), "runRule").visible)
        compare(findChild(rowItem(2), "runLabel").text, "Yesterday \u00b7 17:40")
        compare(findChild(rowItem(3), "runLabel").text, "Sep 7, 2025 \u00b7 17:23")
        compare(findChild(rowItem(3), "rowTime").text, "2025-09-07")
        compare(findChild(rowItem(0), "rowTime").text, "09:05")
    }

    function test_empty_stamp_gives_an_empty_chip() {
        makePane([{ run: 1, when: "", name: "Blank" }])
        var chip = findChild(rowItem(0), "runChip")
        compare(chip.width, 2 * Theme.s2)
        compare(findChild(rowItem(0), "rowTime").text, "")
    }

    // ---- Rows -------------------------------------------------------------------------

    function test_summary_markup_shows_literally() {
        makePane()
        var summary = findChild(rowItem(1), "rowSummary")
        compare(summary.textFormat, Text.StyledText)
        verify(summary.text.indexOf("A &lt;b&gt;&amp;amp&lt;/b&gt; reason") > 0, summary.text)
        verify(summary.text.indexOf(Theme.colourText(Theme.attention)) > 0)
        var failed = findChild(rowItem(2), "rowSummary")
        compare(failed.textFormat, Text.PlainText)
        compare(failed.text, "Didn\u2019t convert")
        compare(failed.color, Theme.textFaint)
        compare(rowItem(2).severityTip, "This one didn\u2019t convert")
    }

    function test_severity_tips_data() {
        return [
            { tag: "failed, not converted", severity: 2, ok: false, tip: "This one didn\u2019t convert" },
            { tag: "failed, converted", severity: 2, ok: true, tip: "This one failed" },
            { tag: "needs a look", severity: 1, ok: true, tip: "Converted. The report lists what did not transfer." },
            { tag: "clean", severity: 0, ok: true, tip: "Converted. Everything transferred." },
            { tag: "unknown", severity: 7, ok: true, tip: "Converted. Everything transferred." }
        ]
    }

    function test_severity_tips(data) {
        makePane([{ run: 1, when: "2025-09-07 17:23", name: "One", severity: data.severity,
                    ok: data.ok }])
        compare(rowItem(0).severityTip, data.tip)
    }

    function test_problem_chip_turns_to_reported() {
        makePane()
        var open = findChild(rowItem(2), "problemChip")
        verify(open.visible)
        compare(open.children[0].text, "Problem")
        var sent = findChild(rowItem(3), "problemChip")
        compare(sent.children[0].text, "Reported")
        verify(!findChild(rowItem(4), "problemChip").visible)
    }

    // A report saved to send by hand and never sent is not "Reported".
    function test_a_report_saved_but_not_sent_is_not_reported() {
        makePane([{ run: 2, when: History.stamp(0, "10:00"), name: "Saved", problem: "hang",
                    sent: "saved 2026-01-05", id: "s1" },
                  { run: 1, when: History.stamp(1, "10:00"), name: "Sent", problem: "hang",
                    sent: "2026-01-05", id: "s2" }])
        compare(findChild(rowItem(0), "problemChip").children[0].text, "Saved, not sent")
        compare(findChild(rowItem(1), "problemChip").children[0].text, "Reported")
    }

    function test_long_name_is_elided_and_the_column_keeps_its_width() {
        var name = ""
        for (var i = 0; i < 300; ++i)
            name += String.fromCharCode(65 + i % 26)
        makePane([{ run: 1, when: History.stamp(0, "10:00"), name: name }])
        var label = findChild(rowItem(0), "rowName")
        verify(label.truncated)
        compare(child("listCol").width, 440)
        var time = findChild(rowItem(0), "rowTime")
        var right = time.mapToItem(rowItem(0), time.width, 0).x
        verify(right <= rowItem(0).width, "the time stays inside the row")
    }

    // ---- Selection and marks ----------------------------------------------------------

    function test_click_opens_and_a_second_click_closes() {
        makePane()
        backend.markConversion(4, true)
        clickRow(1)
        compare(backend.selectedConversion, 1)
        clickRow(1)
        compare(backend.selectedConversion, -1)
        compare(marks(), "4", "the marks stay")
    }

    function test_mark_table_data() {
        return [
            { tag: "shift range from a click", clicks: [[2, 0], [4, Qt.ShiftModifier], [3, Qt.ShiftModifier]],
              marks: "2,3", selected: 3 },
            { tag: "ctrl then ctrl+shift adds", clicks: [[0, Qt.ControlModifier], [2, Qt.ControlModifier | Qt.ShiftModifier]],
              marks: "0,1,2", selected: 2 },
            { tag: "ctrl flips", clicks: [[1, Qt.ControlModifier], [1, Qt.ControlModifier]],
              marks: "", selected: 1 },
            { tag: "shift with no anchor", clicks: [[3, Qt.ShiftModifier]], marks: "3", selected: 3 },
            { tag: "shift after select all", clicks: [[1, 0], ["all"], [3, Qt.ShiftModifier]],
              marks: "3", selected: 3 },
            { tag: "plain clicks leave marks", clicks: [[0, Qt.ControlModifier], [2, 0], [3, 0]],
              marks: "0", selected: 3 }
        ]
    }

    function test_mark_table(data) {
        makePane()
        for (var i = 0; i < data.clicks.length; ++i) {
            var c = data.clicks[i]
            if (c[0] === "all")
                backend.markAllConversions()
            else
                clickRow(c[0], c[1])
        }
        compare(marks(), data.marks)
        compare(backend.selectedConversion, data.selected)
    }

    function test_press_in_the_seam_opens_the_nearer_row() {
        makePane()
        var view = child("historyView")
        var r0 = rowItem(0)
        var r1 = rowItem(1)
        // The 2 px seam between rows 0 and 1: its upper pixel is nearer row 0, a tie goes up.
        var seamTop = r0.y + r0.height - view.contentY
        verify(seamTop === Math.round(seamTop))
        mousePress(view, 100, seamTop)
        mouseRelease(view, 100, seamTop)
        compare(backend.selectedConversion, 0)
        mousePress(view, 100, seamTop + 1)
        mouseRelease(view, 100, seamTop + 1)
        compare(backend.selectedConversion, 1)
        // The band above row 2 opens row 2, twice.
        var band = findChild(rowItem(2), "runBand")
        mouseClick(band, 50, 10)
        compare(backend.selectedConversion, 2)
        mouseClick(band, 50, 10)
        compare(backend.selectedConversion, 2)
        // Below the last row: the report closes, the ticks stay.
        backend.markConversion(0, true)
        var last = rowItem(4)
        mouseClick(view, 100, last.y + last.height + 20 - view.contentY)
        compare(backend.selectedConversion, -1)
        compare(marks(), "0")
        compare(win.pane, 2, "a press in the list gives the list the keys")
    }

    function test_keys_move_the_reading_and_return_ticks() {
        makePane()
        var view = child("historyView")
        win.pane = 1
        win.pane = 2
        verify(view.activeFocus)
        keyClick(Qt.Key_Down)
        compare(backend.selectedConversion, 0)
        keyClick(Qt.Key_Up)
        compare(backend.selectedConversion, 4, "up from the first wraps to the last")
        keyClick(Qt.Key_Down)
        compare(backend.selectedConversion, 0)
        keyClick(Qt.Key_Return)
        compare(marks(), "0")
        keyClick(Qt.Key_Enter)
        compare(marks(), "")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Right)
        compare(backend.selectedConversion, 0)
    }

    function test_ticking_a_box_marks_and_selects() {
        makePane()
        backend.selectedConversion = 4
        var box = findChild(rowItem(1), "rowTick")
        mouseClick(box)
        compare(marks(), "1")
        compare(backend.selectedConversion, 1)
        mouseClick(box)
        compare(marks(), "")
        compare(backend.selectedConversion, 1, "unticking leaves the selection")
        tryCompare(rowItem(1), "isUnread", false)
    }

    function test_right_click_selects_and_names_that_row() {
        makePane()
        clickRow(2, Qt.NoModifier, Qt.RightButton)
        compare(backend.selectedConversion, 2)
        var menu = child("convMenu")
        tryCompare(menu, "visible", true)
        compare(menu.itemAt(2).text, "Find project\u2026")
        compare(menu.itemAt(3).text, "Find report\u2026")
        verify(!menu.itemAt(4).enabled, "the session is gone")
        menu.close()
        tryCompare(Theme, "popupsOpen", 0)
    }

    function test_page_down_and_end() {
        var many = []
        for (var i = 0; i < 5000; ++i)
            many.push({ run: 5000 - Math.floor(i / 10), when: History.stamp(0, "08:00"),
                        name: "Session " + i })
        makePane(many)
        var view = child("historyView")
        pane.scrollHome()
        var top = view.contentY
        pane.pageDown()
        compare(view.contentY - top, view.height - 54)
        pane.scrollEnd()
        var end = view.contentY
        pane.pageDown()
        verify(view.contentY <= end - view.bottomMargin + 1, "a page stops at the last row")
        pane.scrollEnd()
        compare(view.contentY, end)
        pane.scrollHome()
        compare(view.indexAt(10, view.contentY + 1), 0, "the first row at the top")
        compare(view.contentY, view.originY)
    }

    // ---- Header -----------------------------------------------------------------------

    function test_filter_empties_marks_and_select_all_takes_shown_rows() {
        makePane()
        var filter = child("convFilter")
        backend.markAllConversions()
        compare(backend.markedConversionCount, 5)
        filter.text = "a"
        compare(backend.markedConversionCount, 0, "typing empties the marks")
        // By their time: a short word could also be found in the test folder's random name,
        // which every record's output path holds.
        filter.text = "17:2"
        compare(backend.conversionCount, 2) // Delta and Epsilon
        // The link fades out while every row is marked and back in once the marks are gone; it
        // takes clicks again as soon as it shows.
        tryVerify(function() { return child("selectAll").live }, 5000, "Select all shows again")
        mouseClick(child("selectAll"))
        compare(backend.markedConversionCount, backend.conversionCount)
        filter.text = ""
        compare(backend.markedConversionCount, 0)
        compare(backend.conversionCount, 5)
    }

    function test_mark_all_read_reaches_hidden_rows() {
        makePane()
        compare(backend.unreadCount, 3)
        child("convFilter").text = "Alpha"
        var link = child("markAllRead")
        verify(link.visible)
        mouseClick(link)
        compare(backend.unreadCount, 0)
        verify(!link.visible)
        child("convFilter").text = ""
    }

    function test_actions_slot_keeps_its_height_and_the_delete_label_holds() {
        makePane()
        var actions = child("actions")
        var del = child("deleteLink")
        compare(actions.height, 40)
        backend.markConversion(0, true)
        compare(del.text, "Delete conversion")
        compare(child("reportLink").tip, "Report a problem with this conversion. The report is attached.")
        backend.markConversion(2, true)
        backend.markConversion(3, true)
        compare(del.text, "Delete 3 conversions")
        compare(child("reportLink").tip, "Report a problem with these 3. The reports are attached.")
        backend.clearConversionMarks()
        compare(del.text, "Delete 3 conversions", "the label holds while it fades")
        compare(actions.height, 40)
        // Deselect all keeps the place of its slot.
        var deselect = child("deselectAll")
        var x = deselect.mapToItem(actions, 0, 0).x
        backend.markAllConversions()
        compare(deselect.mapToItem(actions, 0, 0).x, x)
        // The delete link asks; with nothing to delete nothing opens.
        mouseClick(del)
        compare(Theme.popupsOpen, 0)
    }

    function test_right_pair_line_follows_settled_widths() {
        makePane()
        var row = child("rightRow")
        var actions = child("actions")
        var tick = child("tickSlot")
        backend.markConversion(0, true)
        var needed = tick.width + Theme.s1 + row.settled
        compare(row.y, needed <= actions.width ? 0 : 20)
        pane.dragStart(0)
        pane.dragTo(-1000)
        compare(pane.split.listW, 300)
        compare(row.y, tick.width + Theme.s1 + row.settled <= 300 ? 0 : 20)
    }

    function test_filter_clear_mark() {
        makePane()
        var filter = child("convFilter")
        var clear = child("filterClear")
        verify(!clear.visible)
        filter.text = "Beta"
        verify(clear.visible)
        mouseClick(clear)
        compare(filter.text, "")
        compare(backend.conversionFilter, "")
        verify(filter.activeFocus)
    }

    // ---- Report header and banner ------------------------------------------------------

    function test_button_fit_data() {
        return [
            { tag: "700", w: 700, pad: 12, px: 11 },
            { tag: "640", w: 640, pad: 6, px: 11 },
            { tag: "616", w: 616, pad: 4, px: 11 },
            { tag: "606", w: 606, pad: 3, px: 11 },
            { tag: "605", w: 605, pad: 3, px: 10 },
            { tag: "400", w: 400, pad: 3, px: 10 }
        ]
    }

    function test_button_fit(data) {
        makePane([])
        var head = findChild(pane, "headRow").parent
        var f = head.fitFor(data.w, 560)
        compare(f.pad, data.pad)
        compare(f.px, data.px)
    }

    function test_buttons_fit_the_column_at_most() {
        makePane()
        backend.selectedConversion = 0
        var split = pane.split
        var row = child("btnRow")
        var col = child("reportCol")
        var head = findChild(pane, "headRow").parent
        // A wide list saved in a wide window, then the window narrowed: the list gives way
        // at `most`, where every button keeps 3 px a side at 11 px labels.
        widen(1250)
        pane.dragStart(0)
        pane.dragTo(5000)
        compare(split.listW, split.dragMost)
        compare(head.fit.pad, Theme.s3)
        widen(1100)
        compare(split.listW, split.most)
        compare(head.fit.pad, 3)
        compare(head.fit.px, 11)
        verify(row.width <= col.width + 0.001, row.width + " in " + col.width)
        widen(1250)
        compare(split.listW, split.dragMost, "widening restores the saved width")
        widen(1100)
    }

    // No REAPER on the test machine: the press says so instead of doing nothing.
    function test_open_in_reaper_without_reaper_says_so() {
        if (testRig.onPath("reaper") || testRig.exists("/opt/REAPER/reaper"))
            skip("REAPER is installed here")
        makePane()
        backend.selectedConversion = 0
        tryCompare(backend, "selectedExists", true)
        var btn = child("openInReaper")
        mouseClick(btn)
        compare(btn.said, "REAPER was not found on this computer.")
    }

    function test_banner_texts_and_ids() {
        makePane()
        var banner = child("bannerText").parent.parent
        var asked = []
        pane.problemReportRequested.connect(function(ids) { asked.push(ids) })
        backend.selectedConversion = 0
        verify(!banner.visible)
        backend.selectedConversion = 2
        verify(banner.visible)
        compare(child("bannerText").text,
                "vantrel ran into a problem and couldn\u2019t convert this session. Sending a report helps get the problem fixed.")
        compare(child("bannerButton").label, "Send a problem report")
        mouseClick(child("bannerButton"))
        compare(asked.length, 1)
        compare(asked[0].length, 1)
        compare(asked[0][0], "100-2".replace("2", "1"))
        backend.selectedConversion = 3
        compare(child("bannerText").text, "A problem report for this conversion was prepared on 7 Sep.")
        compare(child("bannerButton").label, "Send again")
        mouseClick(child("bannerButton"))
        compare(asked[1][0], "100-2")
    }

    function test_header_fades_and_keeps_its_place() {
        makePane()
        var head = findChild(pane, "headRow").parent
        var card = child("reportCard")
        var y = card.y
        compare(head.opacity, 0)
        backend.selectedConversion = 0
        tryCompare(head, "opacity", 1)
        compare(card.y, y)
        compare(child("reportTitle").text, "Alpha")
        backend.selectedConversion = -1
        verify(!head.enabled)
        tryCompare(head, "opacity", 0)
        compare(card.y, y)
    }

    function test_report_requests() {
        makePane()
        var count = 0
        pane.reportRequested.connect(function() { ++count })
        backend.selectedConversion = 0
        tryCompare(findChild(pane, "headRow").parent, "opacity", 1)
        mouseClick(child("reportProblem"))
        compare(count, 1)
        backend.markConversion(1, true)
        tryCompare(child("reportLink"), "opacity", 1)
        mouseClick(child("reportLink"))
        compare(count, 2)
    }

    // ---- Reader -----------------------------------------------------------------------

    function test_reader_hint_and_empty_report() {
        var dir = files()
        testRig.writeFile(dir + "/Zero/Zero.rpp", "x")
        testRig.writeFile(dir + "/Zero/Zero-vantrel-report.txt", "")
        makePane([{ run: 1, when: History.stamp(0, "10:00"), name: "Zero",
                    output: dir + "/Zero/Zero.rpp", report: dir + "/Zero/Zero-vantrel-report.txt" }])
        verify(child("reportHint").visible)
        verify(!child("reportScroll").visible)
        backend.selectedConversion = 0
        verify(!child("reportHint").visible)
        compare(child("reportCard").source, "")
    }

    function test_theme_switch_recolours_and_returns_to_the_top() {
        var dir = files()
        var text = "NEEDS A LOOK\n"
        for (var i = 0; i < 200; ++i)
            text += "  line " + i + " [dropped ] <x>\n"
        testRig.writeFile(dir + "/Long/Long.rpp", "x")
        testRig.writeFile(dir + "/Long/Long-vantrel-report.txt", text)
        makePane([{ run: 1, when: History.stamp(0, "10:00"), name: "Long",
                    output: dir + "/Long/Long.rpp", report: dir + "/Long/Long-vantrel-report.txt" }])
        backend.selectedConversion = 0
        var card = child("reportCard")
        var view = child("reportScroll")
        waitForRendering(card)
        verify(view.contentHeight > view.height)
        verify(card.source.indexOf("&lt;x&gt;") > 0)
        // One notch: 3 lines of 28 px.
        mouseWheel(child("reportText"), 40, 40, 0, -120)
        compare(view.contentY, Math.max(1, Qt.styleHints.wheelScrollLines) * 28)
        verify(card.source.indexOf(Theme.colourText(Theme.reportAmber)) > 0)
        Theme.mode = "light"
        compare(view.contentY, 0)
        verify(card.source.indexOf("#8f6a00") > 0, "recoloured")
        Theme.mode = "dark"
    }
    // ---- The delete confirmation --------------------------------------------------------

    function rowIndex(name) {
        for (var i = 0; i < backend.conversionCount; ++i)
            if (findChild(rowItem(i), "rowName").text === name)
                return i
        return -1
    }
    // The list has the keys and its selected row is marked, as after a click and a tick.
    function askDeleteFor(name) {
        var i = rowIndex(name)
        verify(i >= 0, name)
        clickRow(i)
        backend.markConversion(i, true)
        compare(marks(), String(i))
        var link = child("deleteLink")
        tryCompare(link, "opacity", 1)
        mouseClick(link)
        var dlg = child("deleteDlg")
        tryVerify(function() { return dlg.opened })
        compare(Theme.popupsOpen, 1)
        return dlg
    }
    function dialogPart(dlg, name) {
        var c = findChild(dlg.contentItem, name)
        verify(c, name)
        return c
    }

    function test_delete_closes_without_deleting_and_keys_stay_in_the_dialog_data() {
        return [
            { tag: "return", key: Qt.Key_Return },
            { tag: "enter", key: Qt.Key_Enter },
            { tag: "escape", key: Qt.Key_Escape },
            { tag: "press outside, then cancel", outside: true }
        ]
    }
    function test_delete_closes_without_deleting_and_keys_stay_in_the_dialog(row) {
        makePane()
        var dlg = askDeleteFor("Alpha")
        var marked = marks()
        compare(dialogPart(dlg, "deleteTitle").text, "Are you sure?")
        verify(dialogPart(dlg, "deletePlan").text.indexOf("1 conversion, ") === 0)
        compare(dialogPart(dlg, "moveToBin").label, "Move to " + Theme.bin)
        verify(dialogPart(dlg, "deleteCancel").primary, "the filled button is the safe one")
        if (row.outside) {
            mouseClick(win.contentItem, 4, win.height - 4)
            wait(50)
            verify(dlg.visible, "a press outside does nothing")
            mouseClick(dialogPart(dlg, "deleteCancel"))
        } else {
            keyClick(row.key)
        }
        tryVerify(function() { return !dlg.visible })
        compare(Theme.popupsOpen, 0)
        compare(marks(), marked, "the key did not reach the list")
        compare(backend.conversionCount, 5)
        verify(testRig.exists(files() + "/Alpha/Alpha.rpp"))
    }

    function test_delete_moves_to_the_bin_and_undo_brings_it_back() {
        makePane()
        var rpp = files() + "/Alpha/Alpha.rpp"
        var dlg = askDeleteFor("Alpha")
        mouseClick(dialogPart(dlg, "moveToBin"))
        tryVerify(function() { return !dlg.visible })
        compare(Theme.popupsOpen, 0)
        compare(backend.conversionCount, 4)
        compare(rowIndex("Alpha"), -1)
        verify(!testRig.exists(rpp))
        backend.undo()
        compare(backend.conversionCount, 5)
        verify(rowIndex("Alpha") >= 0)
        verify(testRig.exists(rpp))
    }

    function test_delete_trouble_is_shown_and_close_ends_it() {
        // The project folder holds the only copy of its audio: the audio stays, and the
        // window says so.
        var dir = files()
        testRig.writeFile(dir + "/Solo/Solo.rpp", "<REAPER_PROJECT\n>\n")
        testRig.writeFile(dir + "/Solo/Solo-Media/take.wav", "RIFF")
        testRig.writeFile(dir + "/gone/Solo.ptx", "x")
        testRig.removeFile(dir + "/gone/Solo.ptx")
        makePane([{ run: 1, when: History.stamp(0, "09:00"), name: "Solo",
                    source: dir + "/gone/Solo.ptx", output: dir + "/Solo/Solo.rpp",
                    folder: dir + "/Solo" }])
        var dlg = askDeleteFor("Solo")
        compare(dlg.lastCopies, 1)
        verify(dialogPart(dlg, "lastCopyRow").visible)
        mouseClick(dialogPart(dlg, "moveToBin"))
        verify(dlg.visible, "the trouble keeps the window open")
        var outcome = dialogPart(dlg, "deleteOutcome")
        verify(outcome.visible)
        verify(outcome.text.indexOf("The audio in Solo is the only copy on this machine") === 0,
               outcome.text)
        verify(!dialogPart(dlg, "untouched").visible)
        verify(!dialogPart(dlg, "moveToBin").visible)
        compare(dialogPart(dlg, "deleteCancel").label, "Close")
        verify(testRig.exists(dir + "/Solo/Solo-Media/take.wav"))
        keyClick(Qt.Key_Return)
        tryVerify(function() { return !dlg.visible })
        compare(Theme.popupsOpen, 0)
    }
}
