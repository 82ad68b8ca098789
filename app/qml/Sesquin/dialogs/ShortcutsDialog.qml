import QtQuick
import Sesquin

// The keyboard-shortcuts sheet (stand-in until the help windows arrive).
StandInDialog {
    title: "Keyboard shortcuts"

}
