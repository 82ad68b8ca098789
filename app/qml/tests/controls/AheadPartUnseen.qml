import QtQuick

// As AheadPart, for the one test that needs a part whose types are not compiled yet when its
// making begins.
Rectangle {
    property string tag: ""
    implicitWidth: 40
    implicitHeight: 20
    color: "seagreen"
}
