import QtQuick
import QtQuick.Controls
import QtTest
import Sesquin

// An open menu, the edit menu over a text field and a tool tip, in both looks. With shotsDir
// set (scripts/ui-shots.sh) they are saved as menus.png (dark) and menus-light.png.
TestCase {
    id: testCase
    name: "MenusGallery"
    width: 720
    height: 420
    visible: true
    when: windowShown

    Component {
        id: sceneComp
        Rectangle {
            id: scene
            property alias menu: menu
            property alias field: field
            property alias tipAnchor: tipAnchor
            width: testCase.width
            height: testCase.height
            color: Theme.bg

            Text {
                x: Theme.s5; y: Theme.s5
                text: "Menus, the edit menu and a tool tip"
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeTitle
            }
            Rectangle {
                id: fieldFrame
                x: 380; y: 70; width: 300; height: 32
                radius: Theme.radiusSmall
                color: Theme.surface
                border.color: Theme.accent
                TextInput {
                    id: field
                    anchors.fill: parent
                    anchors.margins: Theme.s2
                    verticalAlignment: TextInput.AlignVCenter
                    text: "Session name with a selection"
                    color: Theme.text
                    selectionColor: Theme.selection
                    selectedTextColor: Theme.text
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.fontSize
                    IBeamArea {}
                    EditMenu { objectName: "edit" }
                }
            }
            TextButton {
                id: tipAnchor
                x: 420; y: 330
                label: "Hover for a tip"
                ToolTip.text: "Saves the report beside the project."
            }
            NoteBox {
                x: Theme.s5; y: 300; width: 330; height: 90
                text: "A note written in the box, with its frame in the theme's colours."
            }
            DarkMenu {
                id: menu
                title: "Theme"
                Action { text: "\u2713  Dark" }
                Action { text: "      Light" }
                Action { text: "      Match system" }
                DarkMenu.Sep {}
                Action { text: "Check for updates\u2026 \u25cf" }
                Action { text: "Not available now"; enabled: false }
            }
        }
    }

    function test_menus_in_both_looks() {
        for (var look of ["dark", "light"]) {
            Theme.beginSwitch()
            Theme.mode = look
            backend.uiDark = look === "dark"
            var s = createTemporaryObject(sceneComp, testCase)
            waitForRendering(s)
            s.field.forceActiveFocus()
            s.field.select(13, 24)
            mouseClick(s.field, 140, s.field.height / 2, Qt.RightButton)
            var edit = findChild(s.field, "edit").menu
            tryCompare(edit, "opened", true, 10000)
            s.menu.popup(s, Theme.s5, 64)
            tryCompare(s.menu, "opened", true, 10000)
            compare(Theme.popupsOpen, 2)
            s.tipAnchor.ToolTip.show(s.tipAnchor.ToolTip.text, -1)
            wait(400)   // the tip's entry and the first frames settle
            var image = grabImage(s)
            if (shotsDir !== "") {
                var path = shotsDir + (look === "dark" ? "/menus.png" : "/menus-light.png")
                image.save(path)   // throws when the file cannot be written
                console.log("saved " + path)
            }
            s.tipAnchor.ToolTip.hide()
            s.menu.close()
            edit.close()
            tryCompare(s.menu, "visible", false, 10000)
            tryCompare(edit, "visible", false, 10000)
            compare(Theme.popupsOpen, 0)
            s.destroy()
            wait(0)
        }
        Theme.mode = "dark"
        backend.uiDark = true
    }
}
