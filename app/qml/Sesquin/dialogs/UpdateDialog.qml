import QtQuick
import Sesquin

// The update window (stand-in until the update windows arrive). It asks the backend nothing
// yet: the real window does the checking.
StandInDialog {
    title: "Check for updates"

    signal quitForUpdate()

    // Opens in its checking state.
    function check() {
        open()
    }
    // Would ask without opening; the real window opens only for a newer version.
    function checkQuietly() {
    }
}
