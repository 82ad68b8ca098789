import QtQuick
import Sesquin

// The name lockup picture (optionally with its tagline under the name), drawn by the lockup
// image providers in the look's colours. It takes no input: whoever places it adds the click.
Item {
    id: root

    property real fontSize: 30
    property bool tagline: false
    // The picture is drawn (by the provider, at once) only while this is true; the item keeps
    // its size without it, so a place that is not on screen yet can leave it for later.
    property bool drawn: true

    readonly property int lockupH: Math.round(1.27 * fontSize)
    readonly property real taglinePx: lockupH * 344.72 / 1270

    function hex(c) {
        function two(v) {
            var s = Math.round(v * 255).toString(16)
            return s.length < 2 ? "0" + s : s
        }
        return two(c.r) + two(c.g) + two(c.b)
    }

    // The app icon's tile under the first letter, from the first named look, while the Theme
    // asks for it: its plate's flat colour, its crop's centre and width, its corner.
    readonly property var tileLook: Theme.logoPresets.length > 0 ? Theme.logoPresets[0] : null
    readonly property string tilePart: {
        if (!Theme.logoTile || !tileLook)
            return ""
        var n = tileLook.plate >= 1 && tileLook.plate <= Theme.logoPlates.length ? tileLook.plate : 1
        var pl = Theme.logoPlates[n - 1]
        var flat = Qt.tint(pl.bottom, Qt.alpha(pl.top, 0.5))
        var corner = tileLook.corner !== undefined ? tileLook.corner : 0.24
        return "/tile/" + hex(flat) + "/" + (tileLook.lockInk || "ffffff") + "/" + tileLook.lockCX
               + "/" + tileLook.lockCY + "/" + tileLook.lockW + "/" + corner
    }

    implicitWidth: Math.round(lockupH * backend.lockupAspect)
    implicitHeight: tagline ? Math.round(lockupH * backend.lockupTagRatio) : lockupH

    Image {
        objectName: "lockupImage"
        anchors.fill: parent
        smooth: true
        mipmap: true
        asynchronous: false
        cache: false
        // Drawn at the lockup's own size, known from the start, so that laying the item out
        // never asks the provider again.
        sourceSize: Qt.size(Math.max(1, Math.round(root.implicitWidth * Screen.devicePixelRatio)),
                            Math.max(1, Math.round(root.implicitHeight * Screen.devicePixelRatio)))
        source: !root.drawn || root.implicitWidth < 1 || root.implicitHeight < 1 ? ""
              : root.tagline ? "image://lockuptag/" + root.hex(Theme.textMuted) + "/" + root.hex(Theme.text)
                               + root.tilePart
                             : "image://lockup/" + root.hex(Theme.text) + root.tilePart
    }
}
