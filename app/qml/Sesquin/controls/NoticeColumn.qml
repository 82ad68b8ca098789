import QtQuick
import QtQuick.Layouts
import Sesquin

// The content column of a notice whose one button is OK. The notice gives it the keyboard when
// it opens; Return and Enter (the keypad's) then do what a click on `okButton` does.
ColumnLayout {
    // The notice's OK button (a TextButton).
    property Item okButton: null

    Keys.onReturnPressed: function(event) { if (okButton) okButton.pressByKey(event) }
    Keys.onEnterPressed: function(event) { if (okButton) okButton.pressByKey(event) }
}
