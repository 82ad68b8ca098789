import QtQuick
import Sesquin

// The Legal window (stand-in until the help windows arrive).
StandInDialog {
    title: "Legal"

}
