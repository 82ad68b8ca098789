.pragma library
// The main window's opening size and place, worked out from the monitor's work area, the
// whole desktop's available area and what window.ini held. Pure: the window hands in the
// numbers and applies the answer.
//
// monitor, desk: { w, h } (a missing or 0 value counts as unknown)
// saved: { w, h, x, y, maximized } as read from window.ini (anything that is not a number
//        counts as never saved)

function num(v, fallback) {
    var n = Number(v)
    return (v === undefined || v === null || v === "" || !isFinite(n)) ? fallback : Math.round(n)
}

function known(v) {
    var n = Number(v)
    return isFinite(n) && n > 0
}

// The least size: 1280 × 680, or the monitor's work area where that is smaller.
function minimum(monitor) {
    var m = monitor || {}
    return {
        w: known(m.w) ? Math.min(1280, Number(m.w)) : 1280,
        h: known(m.h) ? Math.min(680, Number(m.h)) : 680
    }
}

// The size to open at: the saved one while it fits between the minimum and the monitor, else
// the largest of the three first sizes that fits, else the minimum.
function size(monitor, desk, saved) {
    var m = monitor || {}, d = desk || {}, s = saved || {}
    var mins = minimum(m)
    var sw = known(m.w) ? Number(m.w) : num(d.w, 0)
    var sh = known(m.h) ? Number(m.h) : num(d.h, 0)
    var w = num(s.w, 0), h = num(s.h, 0)
    // No screen at all: nothing to measure against, so the declared size stands.
    if (sw <= 0 && sh <= 0)
        return { w: 1370, h: 760 }
    if (w >= mins.w && w <= sw && h >= mins.h && h <= sh)
        return { w: w, h: h }
    if (sw >= 2560 && sh >= 1040)
        return { w: 1720, h: 1040 }
    if (sw >= 1480 && sh >= 900)
        return { w: 1480, h: 900 }
    if (sw >= 1370 && sh >= 760)
        return { w: 1370, h: 760 }
    return { w: mins.w, h: mins.h }
}

// Whether the saved place is still on the desktop: at least 200 × 100 px of the window's top
// left would show. −1 (never saved) and any negative coordinate leave the placing to the system.
function placeKept(desk, saved) {
    var d = desk || {}, s = saved || {}
    var x = num(s.x, -1), y = num(s.y, -1)
    var aw = num(d.w, 0), ah = num(d.h, 0)
    return x >= 0 && y >= 0 && x + 200 <= aw && y + 100 <= ah
}

function truthy(v) {
    return v === true || v === "true" || v === 1 || v === "1"
}

// Everything the window applies at start, in one answer.
function opening(monitor, desk, saved) {
    var s = saved || {}
    var mins = minimum(monitor)
    var sz = size(monitor, desk, s)
    var keep = placeKept(desk, s)
    return {
        minW: mins.w,
        minH: mins.h,
        w: sz.w,
        h: sz.h,
        keepPlace: keep,
        x: keep ? num(s.x, -1) : -1,
        y: keep ? num(s.y, -1) : -1,
        maximized: truthy(s.maximized)
    }
}
