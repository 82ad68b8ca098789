import QtQuick
import QtQuick.Layouts
import Sesquin
import "choice_row.js" as ChoiceRow

// The block of settings: five columns of one width, side by side or three over two. Every control shows a
// backend setting and writes it back as the user acts; nothing here keeps a copy.
GridLayout {
    id: grid

    // The drawer, for its needs(flag, version) note.
    property Item drawer: null
    // The columns' width and how many stand side by side: the body gives them what it has,
    // from leastColW up to widestColW, five in a row while five fit, else three over two.
    readonly property int widestColW: 250
    readonly property int leastColW: 220
    property int colW: widestColW
    readonly property int gutter: Theme.s3
    readonly property alias suffix: suffix

    function note(flag, ver) { return drawer ? drawer.needs(flag, ver) : "" }

    columns: 5
    columnSpacing: gutter
    rowSpacing: Theme.s5

    component SettingsColumn: ColumnLayout {
        Layout.preferredWidth: grid.colW
        Layout.minimumWidth: grid.colW
        Layout.maximumWidth: grid.colW
        Layout.alignment: Qt.AlignTop
        spacing: Theme.s3
    }

    // ---- Output --------------------------------------------------------------------------
    // These three are on by default and are not among the changed settings the run bar counts,
    // resets and points at, so they carry no dot: a dot in the drawer always marks a setting
    // changed from its default, as the tour says.
    SettingsColumn {
        objectName: "outputColumn"
        SectionLabel { text: "Output" }
        Toggle {
            objectName: "revealFolder"
            label: Theme.isMac ? "Show in Finder when done" : "Open folder when done"
            line: (Theme.isMac ? "Shows the destination in Finder" : "Opens the destination folder")
                  + " when the run finishes. Skipped when projects go to different folders."
            checked: backend.revealFolder
            onToggled: function(on) { backend.revealFolder = on }
        }
        Toggle {
            objectName: "notifyFinish"
            label: "Notify when finished"
            line: "Shows a system notification when a run finishes. A sound plays only if notification sounds are on."
            checked: backend.notifyFinish
            onToggled: function(on) { backend.notifyFinish = on }
        }
        Toggle {
            objectName: "shareAudio"
            label: "Share one copy of audio"
            line: "Projects that use the same audio folder share one copy of the audio."
            tip: "Turn off when each project must be self-contained, for example when projects go to different people."
            checked: backend.shareAudio
            onToggled: function(on) { backend.shareAudio = on }
        }
        SuffixBlock {
            id: suffix
            colW: grid.colW
        }
    }

    // ---- Content -------------------------------------------------------------------------
    SettingsColumn {
        objectName: "contentColumn"
        SectionLabel { text: "Content" }
        Toggle {
            objectName: "noClick"
            label: "Leave out Click tracks"
            line: "Click tracks are not written."
            flagged: true
            checked: backend.noClick
            onToggled: function(on) { backend.noClick = on }
            onResetRequested: backend.noClick = false
        }
        Toggle {
            objectName: "skipHidden"
            label: "Leave out hidden tracks"
            line: "Tracks hidden in Pro Tools are not written, including tracks that play. A hidden track that a written track needs is kept."
                  + grid.note("--skip-hidden-tracks", "v268")
            tip: "A hidden bus, key input or folder used by a written track is kept."
            lines: 3
            flagged: true
            checked: backend.skipHidden
            onToggled: function(on) { backend.skipHidden = on }
            onResetRequested: backend.skipHidden = false
        }
        Toggle {
            objectName: "skipInactive"
            label: "Leave out inactive tracks"
            line: "Inactive tracks are not written. Inactive tracks are silent in Pro Tools, so the mix is unchanged."
                  + grid.note("--skip-inactive-tracks", "v268")
            lines: 3
            flagged: true
            checked: backend.skipInactive
            onToggled: function(on) { backend.skipInactive = on }
            onResetRequested: backend.skipInactive = false
        }
        Toggle {
            objectName: "keepFrozen"
            label: "Keep frozen tracks frozen"
            line: "A track frozen in Pro Tools arrives frozen and plays what Pro Tools rendered. Unfreeze in REAPER brings back the original audio and plug-ins."
                  + grid.note("--keep-frozen", "v214")
            tip: "Avid plug-ins only run in Pro Tools. To hear them in REAPER, freeze those tracks in Pro Tools, save the session, and convert with this switch on."
            lines: 3
            flagged: true
            checked: backend.keepFrozen
            onToggled: function(on) { backend.keepFrozen = on }
            onResetRequested: backend.keepFrozen = false
        }
        Toggle {
            objectName: "dropAltTakes"
            label: "Drop alternate takes"
            line: "Only the active playlist is written."
            flagged: true
            checked: backend.dropAltTakes
            onToggled: function(on) { backend.dropAltTakes = on }
            onResetRequested: backend.dropAltTakes = false
        }
        Toggle {
            objectName: "noStretch"
            label: "Ignore elastic audio"
            line: "Stretched clips are written at their original speed."
            flagged: true
            checked: backend.noStretch
            onToggled: function(on) { backend.noStretch = on }
            onResetRequested: backend.noStretch = false
        }
        Toggle {
            objectName: "plainFades"
            label: "Use REAPER fades only"
            line: "Every fade is written as an ordinary REAPER fade. A few may sound different, and the report counts them."
                  + grid.note("--plain-fades", "v297")
            tip: "Only fades with a dragged curve, a preset shape, or an S-Curve on an equal power slope are affected. Off, such a fade is written as a volume envelope on the item, exact to Pro Tools."
            lines: 3
            flagged: true
            checked: backend.plainFades
            onToggled: function(on) { backend.plainFades = on }
            onResetRequested: backend.plainFades = false
        }
        Toggle {
            objectName: "tempoRamps"
            label: "Tempo ramps as ramps"
            line: "Drawn tempo ramps are written as REAPER ramps. Notes inside a ramp can move by less than 1 ms."
            tip: "Turn on to keep drawn tempo ramps as ramps in REAPER."
            lines: 3
            flagged: true
            checked: backend.tempoRamps
            onToggled: function(on) { backend.tempoRamps = on }
            onResetRequested: backend.tempoRamps = false
        }
    }

    // ---- MIDI and routing ----------------------------------------------------------------
    SettingsColumn {
        objectName: "midiColumn"
        SectionLabel { text: "MIDI and routing" }
        Toggle {
            objectName: "keepInaudible"
            label: "Play MIDI notes Pro Tools silences"
            line: "Notes outside a clip's boundaries are written unmuted. REAPER plays notes that Pro Tools does not."
                  + grid.note("--keep-inaudible-midi")
            tip: "Turn on to restore every recorded note, including notes Pro Tools hides."
            lines: 3
            flagged: true
            checked: backend.keepInaudible
            onToggled: function(on) { backend.keepInaudible = on }
            onResetRequested: backend.keepInaudible = false
        }
        Toggle {
            objectName: "truncateMidi"
            label: "Cut MIDI notes at clip edge"
            line: "Notes that extend past the end of a clip are cut at the clip edge. Extending the item in REAPER restores the cut part."
                  + grid.note("--truncate-midi-to-clip")
            tip: "Turn on to end every note at the clip edge, as in loop-based editing."
            lines: 4
            flagged: true
            checked: backend.truncateMidi
            onToggled: function(on) { backend.truncateMidi = on }
            onResetRequested: backend.truncateMidi = false
        }
        Toggle {
            objectName: "plainMaster"
            label: "Keep the master fader on REAPER's master"
            line: "The Pro Tools master fader goes on REAPER's master. REAPER runs master plug-ins before its fader and Pro Tools after, so a master with plug-ins can sound different. Off, such a fader is written as a track every track plays through."
                  + grid.note("--plain-master", "v307")
            lines: 5
            flagged: true
            checked: backend.plainMaster
            onToggled: function(on) { backend.plainMaster = on }
            onResetRequested: backend.plainMaster = false
        }
        ModeGroup {
            objectName: "commentsMode"
            label: "Track comments go to"
            names: ["Project notes", "Item", "Nowhere"]
            lines: ["One line per track in REAPER's project notes window.",
                    "A small empty item at the start of each commented track.",
                    "Named in the report only."]
            current: backend.commentsMode
            onPicked: function(v) { backend.commentsMode = v }
            onReset: backend.commentsMode = 0
        }
    }

    // ---- Plug-ins ------------------------------------------------------------------------
    SettingsColumn {
        objectName: "pluginColumn"
        SectionLabel { text: "Plug-ins" }
        // On means Avid plug-ins are replaced, that is noStandIns false.
        Toggle {
            objectName: "standIns"
            label: "Replace Avid plug-ins with REAPER's"
            line: "Compatible Avid plug-ins are replaced with REAPER's equivalents. EQ settings match exactly; dynamics settings match closely. When off, Avid plug-ins are inserted offline under their Pro Tools names."
                  + grid.note("--no-stand-ins", "v223")
            tip: "Turn off to keep the Avid plug-in slots as placeholders."
            lines: 3
            flagged: true
            defaultOn: true
            checked: !backend.noStandIns
            onToggled: function(on) { backend.noStandIns = !on }
            onResetRequested: backend.noStandIns = false
        }
        Toggle {
            objectName: "preferClap"
            label: "Prefer CLAP builds"
            line: "For plug-ins installed as both VST and CLAP, the CLAP build is used when the settings transfer. Otherwise the VST build is used and the report lists the plug-in."
            tip: "Turn on if REAPER projects use CLAP builds. The report lists each plug-in that stayed on VST."
            lines: 5
            flagged: true
            checked: backend.preferClap
            onToggled: function(on) { backend.preferClap = on }
            onResetRequested: backend.preferClap = false
        }
        Toggle {
            objectName: "noPlaceholders"
            label: "Leave out plug-ins REAPER doesn't have"
            line: "Plug-ins not installed for REAPER are left out. When off, each missing plug-in is inserted offline under its Pro Tools name."
            lines: 3
            flagged: true
            checked: backend.noPlaceholders
            onToggled: function(on) { backend.noPlaceholders = on }
            onResetRequested: backend.noPlaceholders = false
        }
        ModeGroup {
            objectName: "bypassedMode"
            label: "Bypassed plug-ins are"
            names: ["Kept, bypassed", "Offline", "Left out"]
            lines: ["Inserted with their settings, bypassed as in Pro Tools.",
                    "Inserted offline. Offline plug-ins use no processing until set online in REAPER.",
                    "Not inserted at all."]
            tip: "Offline loads large sessions faster. Left out removes bypassed plug-ins from the chain."
            current: backend.bypassedMode
            onPicked: function(v) { backend.bypassedMode = v }
            onReset: backend.bypassedMode = 0
        }
    }

    // ---- Color ---------------------------------------------------------------------------
    SettingsColumn {
        objectName: "colorColumn"
        SectionLabel { text: "Color" }
        Toggle {
            objectName: "noTrackColors"
            label: "Leave out track colors"
            line: "Tracks use REAPER's default color." + grid.note("--no-track-colors")
            lines: 3
            flagged: true
            checked: backend.noTrackColors
            onToggled: function(on) { backend.noTrackColors = on }
            onResetRequested: backend.noTrackColors = false
        }
        Toggle {
            objectName: "noClipColors"
            label: "Leave out clip colors"
            line: "Clips use the track color." + grid.note("--no-clip-colors")
            lines: 3
            flagged: true
            checked: backend.noClipColors
            onToggled: function(on) { backend.noClipColors = on }
            onResetRequested: backend.noClipColors = false
        }
        // The Pro Tools colour theme: no default to go back to, so no dot and no flash.
        ColumnLayout {
            objectName: "ptTheme"
            Layout.fillWidth: true
            spacing: 2
            ChoiceLabel { text: "Pro Tools theme"; changed: false }
            Row {
                id: ptChoices
                // Its labels are the longest of any row of choices: at the columns' least
                // width they keep inside the column only with 2 px each side.
                readonly property real pad: ChoiceRow.fitPad(children, grid.colW, 2, Theme.s3)
                Repeater {
                    model: [{ name: "Version default", value: 0 }, { name: "Dark mode", value: 2 },
                            { name: "Light mode", value: 1 }]
                    Choice {
                        required property var modelData
                        label: modelData.name
                        value: modelData.value
                        pad: ptChoices.pad
                        current: backend.ptTheme
                        onPicked: function(v) { backend.ptTheme = v }
                    }
                }
            }
            Text {
                objectName: "ptThemeLine"
                Layout.fillWidth: true
                text: backend.ptTheme === 2 ? "Dark colors for every session."
                      : backend.ptTheme === 1 ? "Light colors for every session."
                      : "Dark colors for sessions from Pro Tools 2020.11 on, light for older ones."
                color: Theme.textMuted
                font.family: Theme.uiFont
                font.pixelSize: Theme.fontSizeSmall
                wrapMode: Text.WordWrap
            }
        }
    }
}
