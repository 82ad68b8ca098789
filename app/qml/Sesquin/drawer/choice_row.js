.pragma library

// The room each side of a choice's label in a row of choices that must keep within `room`
// px: `most` while that fits, else what is left shared out, never under `least`.
function fitPad(items, room, least, most) {
    var sum = 0
    var n = 0
    for (var i = 0; i < items.length; ++i) {
        if (items[i].labelWidth === undefined)
            continue
        sum += items[i].labelWidth
        n += 1
    }
    if (n === 0 || !(room > 0))
        return most
    return Math.max(least, Math.min(most, Math.floor((room - sum) / (2 * n))))
}
