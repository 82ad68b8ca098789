.pragma library

// The main window's seven tour steps. `t` names the lit items: rail, queueTab, conversionsTab,
// panes, copyItem, settingsDrawer, convertItem, helpBtn.
function steps(t, isMac) {
    return [
        {
            title: "Library",
            target: t.rail,
            body: "Choose the folder that contains the Pro Tools sessions, then press Scan folder. "
                  + "Click a session to add the session to the queue, or drag sessions into the queue."
        },
        {
            title: "The queue",
            targets: [t.queueTab, t.panes],
            body: "Sessions wait here to be converted. Use the checkbox to select the sessions to "
                  + "convert. Drag the grip to change the order. Right-click a session for more options."
        },
        {
            title: "Copy media",
            target: t.copyItem,
            body: "Turn on to copy the session\u2019s audio and video into each project. A project "
                  + "with copied media keeps working if the Pro Tools folder is moved. Each session "
                  + "in the queue shows the size of the copy."
        },
        {
            title: "Settings",
            target: t.settingsDrawer,
            body: "These settings decide what a converted project includes: tracks to leave out, "
                  + "MIDI, comments and plug-ins. A dot marks a setting changed from the default. "
                  + "Click the dot to restore the default."
        },
        {
            title: "Convert",
            target: t.convertItem,
            body: "Press CONVERT, or " + (isMac ? "Command + Return" : "Ctrl + Enter")
                  + ", to convert the selected sessions. Finished sessions move to the Conversions tab."
        },
        {
            title: "Conversions tab",
            targets: [t.conversionsTab, t.panes],
            view: 1,
            body: "Click a conversion to read the report. Select conversions to report a problem or "
                  + "to delete the projects. The number on the tab counts unread conversions."
        },
        {
            title: "Help",
            target: t.helpBtn,
            body: "Help contains this tour, keyboard shortcuts, app settings and problem reports."
        }
    ]
}
