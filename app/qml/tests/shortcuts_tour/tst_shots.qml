import QtQuick
import QtTest
import Sesquin

// Pictures for looking at, in both looks: each of the seven tour steps, the empty queue with the
// tour offer, with the drawer open over it, and the drag ring. Saved as tour-<state>-<look>.png
// when shotsDir is set; without it the test takes none.
TestCase {
    id: testCase
    name: "TourShots"
    when: windowShown

    Component { id: mainComp; Main {} }

    function save(w, state, look) {
        var img = grabImage(w.contentItem)
        var name = "tour-" + state + "-" + look + ".png"
        img.save(shotsDir + "/" + name)
    }

    function test_shots() {
        if (shotsDir === "")
            skip("no shotsDir")
        var looks = ["dark", "light"]
        for (var l = 0; l < 2; ++l) {
            backend.clearQueue()
            backend.tourSeen = false
            backend.themeMode = looks[l]
            var w = mainComp.createObject(testCase)
            tryVerify(function() { return w.visible })
            w.width = 1370
            w.height = 820
            wait(600)
            save(w, "empty", looks[l])

            w.settingsDrawer.open = true
            wait(700)
            save(w, "empty-drawer", looks[l])
            w.settingsDrawer.open = false
            wait(700)

            var ring = findChild(w.queuePane, "dropRing")
            ring.opacity = 1
            wait(100)
            save(w, "drag-ring", looks[l])
            ring.opacity = 0

            var tour = w.tour.get()
            tour.start()
            for (var i = 0; i < 7; ++i) {
                tryCompare(tour, "swapping", false, 10000)
                tryCompare(tour.card, "opacity", 1, 10000)
                tryCompare(tour, "gliding", false, 10000)
                wait(100)
                save(w, "step" + (i + 1), looks[l])
                if (i < 6)
                    tour.next()
            }
            tour.stop()
            wait(400)
            w.destroy()
            wait(50)
        }
        backend.themeMode = "dark"
    }
}
