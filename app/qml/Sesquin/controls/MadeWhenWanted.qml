import QtQuick

// Holds a block the start does not show: nothing of it exists until `wanted` first holds; then
// its part is made and kept, and stands while `wanted` holds (hidden, it takes no room in a
// layout; a part that hides itself sets `visible: true` here instead). The part is given by its
// file in `url` (through Qt.resolvedUrl by the declaring file) with its first properties in
// `props`, so its types too are compiled when it is first made. The part is sized as this item
// is, and this item's own size is the part's.
Loader {
    property bool wanted: false
    property url url
    property var props: ({})

    visible: wanted
    active: false
    asynchronous: false

    function make() {
        if (wanted && !active) {
            active = true
            setSource(url, props)
        }
    }
    onWantedChanged: make()
    Component.onCompleted: make()
}
