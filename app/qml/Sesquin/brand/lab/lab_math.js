.pragma library
// The Logo drafts window's small rules: rounding of slider values and readouts, whether a
// named look is the current one, the size note and the leaf and placement tests.

// v rounded to `places` decimals, halves toward plus infinity. The product is first cut to
// twelve significant digits, so 0.1235 (stored a hair below) still rounds up.
function roundHalfUp(v, places) {
    var f = Math.pow(10, places)
    var n = Number((v * f).toPrecision(12))
    return Math.round(n) / f
}

function clamp(v, lo, hi) {
    return Math.max(lo, Math.min(hi, v))
}

// A readout's whole number: minus zero is written 0.
function whole(v) {
    var n = roundHalfUp(v, 0)
    return String(n === 0 ? 0 : n)
}

// The Theme setting a look key stands for: "plateLight" -> "logoPlateLight".
function settingOf(key) {
    return "logo" + key.charAt(0).toUpperCase() + key.substring(1)
}

// Whether the Theme's settings equal look p on every preset key: a difference above 0.0005
// counts; one that is not a number (a key the look lacks) never does.
function presetIsOn(theme, p) {
    var keys = theme.logoPresetKeys
    for (var i = 0; i < keys.length; ++i) {
        var d = Math.abs(Number(theme[settingOf(keys[i])]) - Number(p ? p[keys[i]] : NaN))
        if (d > 0.0005)
            return false
    }
    return true
}

// "Top left n px, empty queue and About m px."
function sizeNote(scale, lockup) {
    var m = roundHalfUp(44 * scale, 0)
    var n = lockup === 1 ? m : roundHalfUp(16 * scale, 0)
    return "Top left " + n + " px, empty queue and About " + m + " px."
}

// A drawn-leaf preset [name, width, concave, vein] is the current leaf.
function leafIsOn(theme, entry) {
    return theme.logoLeafStyle === 1
        && Math.abs(theme.logoLeafWidth - entry[1]) < 0.005
        && Math.abs(theme.logoLeafConcave - entry[2]) < 0.005
        && Math.abs(theme.logoLeafVein - entry[3]) < 0.005
}

// The plate's placement as it was first shipped.
var placementReset = [["plateX", -0.105], ["plateY", 0.055], ["plateRot", 0], ["plateSize", 0.62]]

function placementMoved(theme) {
    return theme.logoPlateX !== -0.105 || theme.logoPlateY !== 0.055
        || theme.logoPlateRot !== 0 || theme.logoPlateSize !== 0.62
}
