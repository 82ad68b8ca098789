import QtQml
import Sesquin

// Made and let go by the start before the window: reading the Theme makes it, and its
// FontLoaders put the brand faces in while no window is there to lay its texts out again.
QtObject {
    readonly property string face: Theme.brandFont
}
