import QtQuick
import QtQuick.Controls
import Sesquin

// The update window: the check, a newer version with its notes, skipping it, a changed
// license agreement to read and accept, the download with its progress and Cancel, and the
// start of the installer, after which the application ends. The quiet check at launch asks the
// same questions without opening the window, and opens it only for a newer version that the
// user has not skipped.
HouseDialog {
    id: dialog
    objectName: "updateDialog"

    // "checking", "failed", "current", "newer", "terms", "downloading", "ready", "installing"
    // or "trouble" (the download or the installer failed).
    property string state: "checking"
    // A check this window asked for is on its way, and whether it was the quiet one.
    property bool asking: false
    property bool quiet: false
    property string latest: ""
    property string notes: ""
    property string message: ""
    property string termsText: ""
    property real got: 0
    property real total: 0
    // How the quiet check's find opens the window: handed the function that opens it.
    property var opener: function(open) { open() }
    // A check asked for in the window shows "Checking for updates…" for at least this long, so
    // an answer that comes at once (no connection) is still seen to be a new try.
    property int minCheckMs: 800
    property double checkStarted: 0
    // An answer that came before minCheckMs passed, kept until then: [ok, version, text, error].
    property var heldAnswer: null

    // The installer was started and waits for the application to end.
    signal quitForUpdate()

    title: state === "newer" || state === "terms" || state === "downloading" || state === "ready"
           || state === "installing" || state === "trouble"
           ? "vantrel " + latest + " is available" : "Check for updates"
    width: 500

    function check() {
        state = "checking"
        message = ""
        asking = true
        quiet = false
        heldAnswer = null
        holdTimer.stop()
        checkStarted = Date.now()
        if (!visible)
            open()
        backend.checkForUpdates()
    }
    function checkQuietly() {
        if (visible)
            return
        asking = true
        quiet = true
        backend.checkForUpdates()
    }
    function answered(ok, version, text, error) {
        if (!asking)
            return
        var early = minCheckMs - (Date.now() - checkStarted)
        if (!quiet && state === "checking" && early > 0) {
            heldAnswer = [ok, version, text, error]
            holdTimer.interval = early
            holdTimer.restart()
            return
        }
        asking = false
        var newer = ok && backend.isNewer(version)
        if (quiet) {
            quiet = false
            if (!newer || version === backend.skippedVersion() || visible)
                return
            opener(function() {
                if (dialog.visible)
                    return
                dialog.showNewer(version, text)
                dialog.open()
            })
            return
        }
        if (newer)
            showNewer(version, text)
        else if (ok)
            state = "current"
        else {
            message = error
            state = "failed"
        }
    }
    // The answer kept back by the checking state's least time, now shown.
    function releaseHeldAnswer() {
        holdTimer.stop()
        var a = heldAnswer
        heldAnswer = null
        if (a) {
            checkStarted = 0
            answered(a[0], a[1], a[2], a[3])
        }
    }
    Timer {
        id: holdTimer
        onTriggered: dialog.releaseHeldAnswer()
    }
    function showNewer(version, text) {
        latest = version
        notes = text
        message = ""
        state = "newer"
    }
    function skip() {
        backend.skipVersion(latest)
        close()
    }
    function download() {
        message = ""
        if (backend.updateNeedsTerms) {
            termsText = ""
            state = "terms"
            backend.fetchUpdateTerms()
            return
        }
        got = 0
        total = 0
        state = "downloading"
        backend.downloadUpdate()
    }
    function acceptTerms() {
        backend.acceptUpdateTerms()
        download()
    }
    function cancelDownload() {
        backend.cancelUpdateDownload()
        state = "newer"
    }
    function install() {
        message = ""
        state = "installing"
        if (backend.installUpdate()) {
            close()
            quitForUpdate()
            return
        }
        if (message === "")
            message = backend.converting ? "Conversions are running. Install the update when they have finished."
                                         : "The installer could not be started."
        state = "trouble"
    }
    function megabytes(bytes) {
        return (bytes / 1048576).toFixed(1) + " MB"
    }

    onClosed: if (state === "downloading") cancelDownload()

    Connections {
        target: backend
        function onUpdateCheck(ok, version, url, text, error) { dialog.answered(ok, version, text, error) }
        function onUpdateTermsReady(ok, text, why) {
            if (dialog.state !== "terms")
                return
            dialog.termsText = ok ? text : ""
            dialog.message = ok ? "" : why
        }
        function onUpdateDownloadProgress(got, total) {
            if (dialog.state !== "downloading")
                return
            dialog.got = got
            dialog.total = total
        }
        function onUpdateDownloadDone(ok, why) {
            if (dialog.state === "installing") {
                dialog.message = why
                return
            }
            if (dialog.state !== "downloading")
                return
            dialog.message = why
            dialog.state = ok ? "ready" : "trouble"
        }
    }

    DialogText {
        objectName: "updateLead"
        width: parent.width
        muted: false
        text: {
            switch (dialog.state) {
            case "checking": return "Checking for updates…"
            case "failed": return "The update check failed."
            case "current": return "vantrel " + backend.appVersion + " is the latest version."
            case "terms": return "This version comes with a new license agreement. Read it, and accept it to download the update."
            case "downloading": return "Downloading vantrel " + dialog.latest + "…"
            case "ready": return "The update is downloaded and checked. Installing it closes vantrel."
            case "installing": return "Starting the installer…"
            case "trouble": return "The update could not be installed."
            }
            return "You have vantrel " + backend.appVersion + "."
                   + (dialog.latest === backend.skippedVersion() ? " You chose to skip this version." : "")
        }
    }

    // The reason of a failed check, download or start, as the backend gives it.
    DialogText {
        objectName: "updateMessage"
        width: parent.width
        visible: text !== ""
        text: dialog.message
        color: dialog.state === "trouble" || dialog.state === "terms" ? Theme.danger : Theme.textMuted
    }

    // What the new version brings, or the agreement to accept.
    Rectangle {
        width: parent.width
        visible: (dialog.state === "newer" && dialog.notes !== "")
                 || (dialog.state === "terms" && dialog.termsText !== "")
        height: Math.min(paper.implicitHeight + 2 * Theme.s3, dialog.state === "terms" ? 260 : 200)
        color: Theme.surface
        border.color: Theme.border
        radius: Theme.radiusSmall
        Flickable {
            id: paperScroll
            anchors.fill: parent
            anchors.margins: Theme.s3
            contentHeight: paper.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: paperScroll.contentHeight > paperScroll.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            TextEdit {
                id: paper
                objectName: dialog.state === "terms" ? "termsText" : "updateNotes"
                width: paperScroll.width - Theme.s3
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: dialog.state === "terms" ? dialog.termsText : dialog.notes
                color: Theme.textMuted
                selectionColor: Theme.selection
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
            }
        }
    }

    // The download's progress.
    Column {
        width: parent.width
        spacing: Theme.s1
        visible: dialog.state === "downloading"
        Rectangle {
            width: parent.width
            height: 6
            radius: 3
            color: Theme.surface
            border.color: Theme.border
            Rectangle {
                objectName: "downloadFill"
                height: parent.height
                radius: 3
                width: dialog.total > 0 ? parent.width * Math.min(1, dialog.got / dialog.total) : 0
                color: Theme.accent
            }
        }
        DialogText {
            objectName: "downloadCount"
            text: dialog.total > 0 ? dialog.megabytes(dialog.got) + " of " + dialog.megabytes(dialog.total) : ""
        }
    }

    Item {
        width: parent.width
        height: buttons.height + Theme.s2
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: Theme.s2
            TextButton {
                objectName: "skipVersion"
                visible: dialog.state === "newer"
                label: "Skip this version"
                onClicked: dialog.skip()
            }
            TextButton {
                objectName: "updateClose"
                visible: dialog.state !== "downloading" && dialog.state !== "installing"
                label: dialog.state === "newer" || dialog.state === "ready" || dialog.state === "terms" ? "Later" : "Close"
                primary: dialog.state === "checking" || dialog.state === "failed" || dialog.state === "current"
                onClicked: dialog.close()
            }
            TextButton {
                objectName: "tryAgain"
                visible: dialog.state === "failed" || dialog.state === "trouble"
                label: "Try again"
                onClicked: dialog.state === "failed" ? dialog.check() : dialog.download()
            }
            TextButton {
                objectName: "cancelDownload"
                visible: dialog.state === "downloading"
                label: "Cancel"
                onClicked: dialog.cancelDownload()
            }
            TextButton {
                objectName: "downloadUpdate"
                visible: dialog.state === "newer"
                label: "Download"
                primary: true
                onClicked: dialog.download()
            }
            TextButton {
                objectName: "acceptTerms"
                visible: dialog.state === "terms"
                enabled: dialog.termsText !== ""
                label: "Accept and download"
                primary: true
                onClicked: dialog.acceptTerms()
            }
            TextButton {
                objectName: "installUpdate"
                visible: dialog.state === "ready" || dialog.state === "trouble"
                enabled: dialog.state === "ready"
                label: "Install and restart"
                primary: true
                onClicked: dialog.install()
            }
        }
    }
}
