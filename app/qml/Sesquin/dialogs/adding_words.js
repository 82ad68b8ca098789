.pragma library

// The notices' sentences for paths not added (Backend.sessionsRefused) and a picker that
// cannot open (Backend.pickerRefused).

function refusedLine(paths, why) {
    var list = paths || []
    var one = list.length === 1
    var names = list.join(", ")
    switch (why) {
    case "empty":
        return one ? names + " is empty (0 bytes)." : "These are empty (0 bytes): " + names + "."
    case "unreadable":
        return one ? names + " could not be read." : "These could not be read: " + names + "."
    case "notRegular":
        return one ? names + " is not a regular file (a pipe, a socket or a device)."
                   : "These are not regular files (pipes, sockets or devices): " + names + "."
    case "notSession":
        return one ? names + " is not a Pro Tools session."
                   : "These are not Pro Tools sessions: " + names + "."
    case "badName":
        return one ? names + " has a name that is not valid text on this system, so it cannot be opened. "
                     + "Rename it, then add it again."
                   : "These have names that are not valid text on this system, so they cannot be opened "
                     + "(rename them, then add them again): " + names + "."
    case "converting":
        return one ? names + " came while sessions were converting. Add it again when the run has ended."
                   : "These came while sessions were converting (add them again when the run has ended): "
                     + names + "."
    case "noSessions":
        return one ? names + " holds no Pro Tools sessions (.ptx)."
                   : "These folders hold no Pro Tools sessions (.ptx): " + names + "."
    default:
        return one ? names + " was not found." : "These were not found: " + names + "."
    }
}

function emptyPickLine() {
    return "The folder chooser closed without naming a folder, so nothing was changed. "
           + "Select the folder in the chooser's list, then press Open."
}

function pickerLine(why) {
    return "Qt's file and folder dialogs could not be loaded: " + why + ".\n\n"
           + "Sessions can still be added by dropping them on the window or by pasting their paths. "
           + "Installing the missing Qt module (the setup script installs every one) brings the dialogs back."
}
