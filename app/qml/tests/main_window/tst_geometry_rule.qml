import QtQuick
import QtTest
import "qrc:/qt/qml/Sesquin/window/window_geometry.js" as Geometry

// The opening size and place of the main window, as a pure function of the monitor's work
// area, the desktop's and what window.ini held.
TestCase {
    name: "GeometryRule"

    function test_first_size_data() {
        return [
            { tag: "2560x1400", area: { w: 2560, h: 1400 }, want: [1720, 1040], min: [1280, 680] },
            { tag: "1920x1040", area: { w: 1920, h: 1040 }, want: [1480, 900], min: [1280, 680] },
            { tag: "1366x728 (1370 does not fit)", area: { w: 1366, h: 728 }, want: [1280, 680], min: [1280, 680] },
            { tag: "1370x760", area: { w: 1370, h: 760 }, want: [1370, 760], min: [1280, 680] },
            { tag: "1280x696", area: { w: 1280, h: 696 }, want: [1280, 680], min: [1280, 680] },
            { tag: "1200x650", area: { w: 1200, h: 650 }, want: [1200, 650], min: [1200, 650] },
            { tag: "2560 wide but short", area: { w: 2560, h: 1000 }, want: [1480, 900], min: [1280, 680] },
        ]
    }
    function test_first_size(d) {
        var o = Geometry.opening(d.area, d.area, {})
        compare([o.w, o.h], d.want)
        compare([o.minW, o.minH], d.min)
        verify(!o.keepPlace)
        verify(!o.maximized)
    }

    function test_saved_size_data() {
        return [
            { tag: "fits", saved: { w: 1600, h: 900 }, want: [1600, 900] },
            { tag: "exactly the monitor", saved: { w: 1920, h: 1040 }, want: [1920, 1040] },
            { tag: "larger than the monitor", saved: { w: 2000, h: 1200 }, want: [1480, 900] },
            { tag: "below the minimum", saved: { w: 1000, h: 900 }, want: [1480, 900] },
            { tag: "nothing saved", saved: { w: 0, h: 0 }, want: [1480, 900] },
            { tag: "garbled", saved: { w: "abc", h: "1e" }, want: [1480, 900] },
            { tag: "texts of numbers", saved: { w: "1500", h: "800" }, want: [1500, 800] },
        ]
    }
    function test_saved_size(d) {
        var o = Geometry.opening({ w: 1920, h: 1040 }, { w: 1920, h: 1040 }, d.saved)
        compare([o.w, o.h], d.want)
    }

    function test_place_data() {
        return [
            { tag: "x 1720 on 1920", x: 1720, y: 10, kept: true },
            { tag: "x 1721 on 1920", x: 1721, y: 10, kept: false },
            { tag: "y 980 on 1080", x: 10, y: 980, kept: true },
            { tag: "y 981 on 1080", x: 10, y: 981, kept: false },
            { tag: "never saved", x: -1, y: -1, kept: false },
            { tag: "negative x", x: -20, y: 10, kept: false },
            { tag: "origin", x: 0, y: 0, kept: true },
        ]
    }
    function test_place(d) {
        var o = Geometry.opening({ w: 1920, h: 1040 }, { w: 1920, h: 1080 }, { x: d.x, y: d.y })
        compare(o.keepPlace, d.kept)
        if (d.kept)
            compare([o.x, o.y], [d.x, d.y])
    }

    function test_no_monitor_area_measures_the_desktop() {
        var o = Geometry.opening({}, { w: 1920, h: 1040 }, {})
        compare([o.w, o.h], [1480, 900])
        compare([o.minW, o.minH], [1280, 680])
    }

    function test_no_screen_at_all_keeps_the_declared_size() {
        var o = Geometry.opening({}, { w: 0, h: 0 }, {})
        compare([o.w, o.h], [1370, 760])
        compare([o.minW, o.minH], [1280, 680])
    }

    function test_maximized_flag() {
        verify(Geometry.opening({ w: 1920, h: 1040 }, {}, { maximized: "true" }).maximized)
        verify(Geometry.opening({ w: 1920, h: 1040 }, {}, { maximized: true }).maximized)
        verify(!Geometry.opening({ w: 1920, h: 1040 }, {}, { maximized: "false" }).maximized)
        verify(!Geometry.opening({ w: 1920, h: 1040 }, {}, { maximized: "yes?" }).maximized)
    }
}
