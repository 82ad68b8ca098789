.pragma library
// The logo's plates, outline colours and whole named looks. Read by index and key; a look
// without one of the optional keys leaves that setting to the reader's fallback.

var plates = [
    { name: "Teal, light", top: "#8fd0bf", bottom: "#4f9e8b", gloss: 0.34, depth: 0.10 },
    { name: "Teal", top: "#5fae9b", bottom: "#2f6d5f", gloss: 0.26, depth: 0.18 },
    { name: "Teal, deep", top: "#3e8a79", bottom: "#123d35", gloss: 0.22, depth: 0.30 },
    { name: "Ocean, dark", top: "#24575a", bottom: "#0a1c21", gloss: 0.18, depth: 0.36 },
    { name: "Abyss", top: "#173a40", bottom: "#03080a", gloss: 0.26, depth: 0.45 }
]

var outlineColors = [
    { name: "Deep teal", c: "#0d302a" },
    { name: "Teal", c: "#1c5a4e" },
    { name: "Light teal", c: "#3f8c7a" },
    { name: "Black", c: "#000000" },
    { name: "Charcoal", c: "#26292e" },
    { name: "Gray", c: "#4b5058" },
    { name: "Light gray", c: "#8a8f98" }
]

var presetKeys = ["draft", "plate", "plateLight", "shape", "plateSize", "platePos", "finish",
                  "plateX", "plateY", "plateRot", "leafStyle", "leafWidth", "leafConcave",
                  "leafVein", "leafTip", "ink", "outline", "outlineMode", "outlineColor",
                  "sameOnLight"]

// One look: the settings every look shares, the ones given, and the optional keys.
function look(name, plate, plateLight, shape, plateSize, plateX, plateY, leafWidth, leafConcave,
              leafTip, outline, outlineColor, sameOnLight, extra) {
    var p = { name: name, draft: 3, plate: plate, plateLight: plateLight, shape: shape,
              plateSize: plateSize, platePos: 0, finish: 2, plateX: plateX, plateY: plateY,
              plateRot: 0, leafStyle: 1, leafWidth: leafWidth, leafConcave: leafConcave,
              leafVein: 0, leafTip: leafTip, ink: 1, outline: outline, outlineMode: 0,
              outlineColor: outlineColor, sameOnLight: sameOnLight }
    for (var k in extra)
        p[k] = extra[k]
    return p
}

function crop(w, cx, cy, ink) {
    return { lockW: w, lockCX: cx, lockCY: cy, lockInk: ink }
}

function withKeys(a, b) {
    var o = {}
    for (var k in a) o[k] = a[k]
    for (var j in b) o[j] = b[j]
    return o
}

function head(zoom, fx, fy, px, py, rot) {
    return { headZoom: zoom, headFX: fx, headFY: fy, headPX: px, headPY: py, headRot: rot }
}

var iconCrop = crop(1150, 1190, 640, "ffffff")

var presets = [
    look("App icon", 2, 2, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1,
         withKeys(iconCrop, { flat: 1, rim: 0 })),
    look("No leaf", 0, 0, 3, 0.62, -0.105, 0.055, 0.61, 0.71, 0.06, 0, 2, 0, {}),
    look("App icon, site white", 2, 2, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1,
         withKeys(crop(1150, 1190, 640, "e6e6ea"), { flat: 1, rim: 0 })),
    look("Snail on leaf", 2, 2, 3, 0.95, 0, -0.005, 0.76, 0.56, 0.115, 3, 1, 1, {}),
    look("App icon, square", 2, 2, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1,
         withKeys(iconCrop, { corner: 0 })),
    look("App icon, gradient", 2, 2, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1, iconCrop),
    look("App icon, square, flat", 2, 2, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1,
         withKeys(iconCrop, { flat: 1, corner: 0 })),
    look("App icon, with border", 2, 2, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1,
         withKeys(iconCrop, { flat: 1 })),
    look("App icon, square, flat, no border", 2, 2, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1,
         withKeys(iconCrop, { flat: 1, rim: 0, corner: 0 })),
    look("Crop, deep teal", 3, 3, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1, iconCrop),
    look("Crop, dark", 5, 5, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1,
         crop(1150, 1190, 640, "e6e6ea")),
    look("Crop, teal, wider", 2, 2, 0, 0.92, 0, 0, 0.76, 0.56, 0.115, 0, 1, 1,
         crop(1330, 1165, 625, "ffffff")),
    look("Head", 2, 2, 3, 0.95, 0, -0.005, 0.76, 0.56, 0.115, 2, 1, 1,
         head(1.35, 0.73, 0.27, 0.55, 0.53, 0)),
    look("Head, closer", 2, 2, 3, 0.95, 0, -0.005, 0.76, 0.56, 0.115, 2, 1, 1,
         head(1.45, 0.725, 0.27, 0.55, 0.56, 6)),
    look("Head, tilted up", 2, 2, 3, 0.95, 0, -0.005, 0.76, 0.56, 0.115, 2, 1, 1,
         head(1.4, 0.73, 0.27, 0.58, 0.53, -10))
]

// The remembered choice of the Logo drafts window: the Theme setting, the key it is stored
// under in window.ini [logoDrafts], the default, the range the rest of the program expects and
// whether the value is whole. The rail heading and the light-ground plate live under keys of
// their own ("lockup3", "plateLight2"); values under "lockup" or "plateLight" are never read.
var storedKeys = [
    { prop: "logoDraft", key: "draft", value: 3, min: 1, max: 3, whole: true },
    { prop: "logoPlate", key: "plate", value: 0, min: 0, max: 5, whole: true },
    { prop: "logoScale", key: "scale", value: 1.5, min: 0.75, max: 2.0, whole: false },
    { prop: "logoShape", key: "shape", value: 3, min: 0, max: 6, whole: true },
    { prop: "logoPlateSize", key: "plateSize", value: 0.62, min: 0.4, max: 1.1, whole: false },
    { prop: "logoPlatePos", key: "platePos", value: 0, min: 0, max: 1, whole: true },
    { prop: "logoFinish", key: "finish", value: 2, min: 0, max: 3, whole: true },
    { prop: "logoLockup", key: "lockup3", value: 2, min: 0, max: 2, whole: true },
    { prop: "logoOutline", key: "outline", value: 0, min: 0, max: 5, whole: true },
    { prop: "logoOutlineMode", key: "outlineMode", value: 0, min: 0, max: 1, whole: true },
    { prop: "logoOutlineColor", key: "outlineColor", value: 1, min: 0, max: 6, whole: true },
    { prop: "logoSameOnLight", key: "sameOnLight", value: 0, min: 0, max: 1, whole: true },
    { prop: "logoPlateX", key: "plateX", value: -0.105, min: -0.3, max: 0.3, whole: false },
    { prop: "logoPlateY", key: "plateY", value: 0.055, min: -0.3, max: 0.3, whole: false },
    { prop: "logoPlateRot", key: "plateRot", value: 0, min: -90, max: 90, whole: false },
    { prop: "logoLeafStyle", key: "leafStyle", value: 1, min: 0, max: 1, whole: true },
    { prop: "logoLeafWidth", key: "leafWidth", value: 0.61, min: 0.25, max: 0.9, whole: false },
    { prop: "logoLeafConcave", key: "leafConcave", value: 0.71, min: 0, max: 1, whole: false },
    { prop: "logoLeafVein", key: "leafVein", value: 0, min: 0, max: 1, whole: false },
    { prop: "logoLeafTip", key: "leafTip", value: 0.06, min: 0, max: 0.2, whole: false },
    { prop: "logoInk", key: "ink", value: 1, min: 0, max: 3, whole: true },
    { prop: "logoPlateLight", key: "plateLight2", value: 0, min: 0, max: 5, whole: true }
]

// The key a Logo drafts choice is stored under.
function storedKey(key) {
    return key === "lockup" ? "lockup3" : (key === "plateLight" ? "plateLight2" : key)
}

// A stored value as its setting takes it: a number of the row's kind inside its range, else
// the row's default (a stale or hand-edited file never leaves a setting unusable).
function storedValue(row, v) {
    var n = typeof v === "number" ? v
          : (typeof v === "string" && v.trim() !== "" ? Number(v) : NaN)
    if (!isFinite(n) || (row.whole && Math.floor(n) !== n) || n < row.min || n > row.max)
        return row.value
    return n
}
