import QtQuick
import Sesquin

// The last usage summary sent (stand-in until the usage windows arrive).
StandInDialog {
    title: "Last usage summary"

}
