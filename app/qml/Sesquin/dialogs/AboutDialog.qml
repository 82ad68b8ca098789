import QtQuick
import Sesquin

// The About window (stand-in until the help windows arrive).
StandInDialog {
    title: "About vantrel"

}
