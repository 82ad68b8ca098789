import QtQuick
import QtQuick.Window
import QtTest
import Sesquin
import "history.js" as History

// The Conversions pane in its states, in both looks. With shotsDir set (scripts/ui-shots.sh)
// each is saved as conversions-<state>-<look>.png; without it the states are only drawn.
TestCase {
    id: tc
    name: "ConversionsShots"
    when: windowShown

    Component {
        id: windowComp
        Window {
            property int pane: 0
            property alias convPane: thePane
            width: 1250
            height: 700
            visible: true
            color: Theme.bg
            ConversionsPane {
                id: thePane
                anchors.fill: parent
                listFocus: pane === 2
                onListPressed: pane = 2
            }
        }
    }

    function history() {
        var dir = History.home(backend) + "/shots"
        var report = "vantrel conversion report\n\nSESSION\n  Film Mix v3.ptx (Pro Tools 2023.6, 48000 Hz)\n"
                + "\nTRACK LIST (Pro Tools edit-window order)\n  1  Dialog A         mono\n  2  Dialog B         mono\n"
                + "  3  Music Stems      stereo\n  4  FX Bed           5.1 [dropped ] surround legs folded\n"
                + "\nPLUG-INS\n  EQ3 7-Band          -> ReaEQ [defaults]\n  Pro-Q 3             -> Pro-Q 3 (VST3)\n"
                + "  Old Reverb          could not be inserted\n\nNEEDS A LOOK\n"
                + "  2 referenced audio file(s) not in \"Audio Files\" or beside it:\n    Dialog A_01.wav\n    Room Tone.wav\n"
                + "\nPRIVACY\n  This conversion sent nothing from this computer.\n"
        testRig.writeFile(dir + "/Film Mix v3/Film Mix v3.rpp", "<REAPER_PROJECT\n>\n")
        testRig.writeFile(dir + "/Film Mix v3/Film Mix v3-vantrel-report.txt", report)
        testRig.writeFile(dir + "/sessions/Film Mix v3.ptx", "x")
        var longName = "A conversion whose name goes on and on well past the width of the list column"
        return [
            { run: 3, when: History.stamp(0, "09:05"), name: "Film Mix v3",
              source: dir + "/sessions/Film Mix v3.ptx",
              output: dir + "/Film Mix v3/Film Mix v3.rpp", folder: dir + "/Film Mix v3",
              report: dir + "/Film Mix v3/Film Mix v3-vantrel-report.txt",
              summary: "4 tracks \u00b7 3 plug-ins, 2 with settings\u001f2 referenced audio file(s) not in \"Audio Files\"",
              severity: 1, problem: "crash: the converter stopped", id: "1-1" },
            { run: 3, when: History.stamp(0, "09:06"), name: longName,
              summary: "12 tracks \u00b7 1 plug-in, 1 with settings" },
            { run: 2, when: History.stamp(1, "17:40"), name: "Trailer Cut", ok: false, severity: 2,
              summary: "Didn\u2019t convert", problem: "timeout: it took too long", id: "1-2" },
            { run: 1, when: "2025-09-07 17:23", name: "Podcast 12", unread: false,
              summary: "2 tracks \u00b7 0 plug-ins, 0 with settings", problem: "crash: x", id: "1-3",
              sent: "2025-09-07" },
            { run: 1, when: "2025-09-07 17:24", name: "Podcast 13", unread: false,
              summary: "2 tracks \u00b7 0 plug-ins, 0 with settings" }
        ]
    }

    function shoot(win, state, look) {
        waitForRendering(win.contentItem)
        wait(Theme.normal + 60)
        var image = grabImage(win.contentItem)
        if (shotsDir !== "") {
            var path = shotsDir + "/conversions-" + state + "-" + look + ".png"
            image.save(path)
            console.log("saved " + path)
        }
    }

    function test_states_in_both_looks() {
        var looks = ["dark", "light"]
        for (var k = 0; k < looks.length; ++k) {
            var look = looks[k]
            Theme.mode = look
            History.load(backend, testRig, [])
            var win = createTemporaryObject(windowComp, tc)
            shoot(win, "empty", look)
            win.destroy()
            wait(0)

            History.load(backend, testRig, history())
            win = createTemporaryObject(windowComp, tc)
            backend.selectedConversion = 0
            shoot(win, "report", look)

            backend.markConversion(1, true)
            backend.markConversion(2, true)
            backend.selectedConversion = 2
            shoot(win, "marks", look)

            // The narrowest list: the right pair drops to the second line.
            win.convPane.dragStart(0)
            win.convPane.dragTo(-1000)
            compare(win.convPane.split.listW, 300)
            shoot(win, "narrow", look)
            win.convPane.dragStart(0)
            win.convPane.dragTo(140)
            backend.clearConversionMarks()
            backend.selectedConversion = -1
            win.destroy()
            wait(0)
        }
        Theme.mode = "dark"
    }
}
