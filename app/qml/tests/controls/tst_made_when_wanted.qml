import QtQuick
import QtTest
import Sesquin

// A maker makes its part the first time it is wanted, or beforehand while asked to, hidden
// until it is wanted; a part wanted while it was being made beforehand is made at once, with
// its first properties: finished where its objects were being made, made anew where its types
// were still being compiled.
TestCase {
    id: testCase
    name: "MadeWhenWanted"
    width: 200
    height: 120
    visible: true
    when: windowShown

    Component {
        id: makerComp
        MadeWhenWanted {
            url: Qt.resolvedUrl("AheadPart.qml")
            props: ({ objectName: "part", tag: "given" })
        }
    }
    // Something that changes on every frame, so that frames go on being drawn.
    Rectangle {
        id: ticker
        width: 4; height: 4
        NumberAnimation on x { from: 0; to: 100; duration: 1000; loops: Animation.Infinite }
    }

    function test_nothing_is_made_until_wanted_or_asked_ahead() {
        var maker = createTemporaryObject(makerComp, testCase)
        waitForRendering(testCase)
        waitForRendering(testCase)
        compare(maker.item, null)
        compare(maker.active, false)
    }

    function test_made_ahead_stays_hidden_and_is_the_part_that_stands() {
        var maker = createTemporaryObject(makerComp, testCase, { ahead: true })
        tryCompare(maker, "status", Loader.Ready)
        verify(!maker.visible, "hidden while not wanted")
        compare(maker.item.objectName, "part")
        compare(maker.item.tag, "given")
        var made = maker.item
        maker.wanted = true
        compare(maker.item, made, "the part made ahead, not another")
        verify(maker.visible)
        compare(maker.width, made.width)
        compare(maker.asynchronous, false)
        // Kept once wanted, whatever `ahead` does.
        maker.ahead = false
        maker.wanted = false
        compare(maker.item, made)
        verify(!maker.visible)
    }

    function test_wanted_while_made_ahead_is_made_at_once() {
        // Its types are still being compiled when it is wanted.
        var maker = createTemporaryObject(makerComp, testCase,
                                          { url: Qt.resolvedUrl("AheadPartUnseen.qml") })
        maker.ahead = true
        maker.makeAhead()   // as the next frame would
        compare(maker.status, Loader.Loading, "the making ahead goes on between frames")
        maker.wanted = true
        compare(maker.status, Loader.Ready)
        verify(maker.item, "made at once")
        compare(maker.item.objectName, "part")
        compare(maker.item.tag, "given")
        verify(maker.visible)
    }

    function test_wanted_while_its_objects_are_made_ahead_finishes_them_at_once() {
        // Its types compiled already: the making ahead goes straight to its objects.
        var types = Qt.createComponent(Qt.resolvedUrl("AheadPart.qml"))
        compare(types.status, Component.Ready)
        var maker = createTemporaryObject(makerComp, testCase)
        maker.ahead = true
        maker.makeAhead()   // as the next frame would
        compare(maker.status, Loader.Loading, "its objects are made between frames")
        compare(maker.progress, 1, "its types are in")
        var seen = []
        var note = function() { seen.push(maker.status) }
        maker.statusChanged.connect(note)
        maker.wanted = true
        maker.statusChanged.disconnect(note)
        compare(seen, [Loader.Ready], "finished as it stood, not made again")
        compare(maker.item.objectName, "part")
        compare(maker.item.tag, "given")
        verify(maker.visible)
    }

    function test_wanted_from_the_start_is_made_at_once() {
        var maker = createTemporaryObject(makerComp, testCase, { wanted: true, ahead: true })
        compare(maker.status, Loader.Ready)
        compare(maker.item.tag, "given")
        compare(maker.asynchronous, false)
    }
}
