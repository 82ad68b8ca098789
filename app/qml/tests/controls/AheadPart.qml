import QtQuick

// A part for the makers' tests: a block with a property its maker gives it.
Rectangle {
    property string tag: ""
    implicitWidth: 40
    implicitHeight: 20
    color: "steelblue"
}
