import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sesquin

// The logo tool windows' slider: a 4 px track filled in the accent up to a round handle,
// moving in whole steps.
Slider {
    id: slider
    Layout.fillWidth: true
    snapMode: Slider.SnapAlways

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 4
        radius: 2
        color: Theme.border
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.accent
        }
    }
    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - 16)
        y: slider.topPadding + slider.availableHeight / 2 - 8
        width: 16
        height: 16
        radius: 8
        color: slider.pressed ? Qt.lighter(Theme.accent, 1.1) : Theme.text
        border.width: 2
        border.color: Theme.accent
    }
}
