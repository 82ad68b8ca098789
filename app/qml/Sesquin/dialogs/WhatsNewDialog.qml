import QtQuick
import Sesquin

// The release notes (stand-in until the release-notes window arrives).
StandInDialog {
    title: "What’s new"

    // The notes of every version.
    function openAll() {
        open()
    }
    // The notes of the versions newer than `from`; nothing to show opens nothing.
    function openSince(from) {
        if (backend.compareVersions(backend.appVersion, from) > 0)
            open()
    }
}
