.pragma library
// Colouring of a converter report: one <pre> block of the report's lines, each line either
// bare or wrapped in one coloured span. Every colour arrives already written as "#rrggbb".

function escReport(s) {
    return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
}

// A line under a recovered-placements heading: four or more blanks, then text.
var indentedLine = /^\s{4,}\S/
var capitalStart = /^[A-Z]/
// The converter's line under the heading when nothing needs a look.
var nothingToLook = /^\s+nothing - /

function colorize(src, red, amber, mono, px, base, ok) {
    if (src === "")
        return ""
    var lines = src.split("\n")
    var inLook = false
    var inRecovered = false
    var out = []
    for (var i = 0; i < lines.length; ++i) {
        var line = lines[i]
        var colour = ""
        var bold = false
        if (inRecovered) {
            if (indentedLine.test(line))
                colour = ok
            else
                inRecovered = false
        }
        if (colour === "" && !inRecovered
                && line.indexOf("deleted clip placement(s) RECOVERED") >= 0) {
            colour = ok
            inRecovered = true
        }
        if (line === "NEEDS A LOOK") {
            // A section that says nothing needs a look is no warning: the heading stays bold
            // in the report's own ink and its line bare.
            inLook = i + 1 >= lines.length || !nothingToLook.test(lines[i + 1])
            colour = inLook ? amber : ""
            bold = true
        } else if (capitalStart.test(line)) {
            inLook = false
        }
        if (colour === "") {
            if (inLook)
                colour = amber
            else if (line.indexOf("[dropped ]") >= 0)
                colour = red
            else if (line.indexOf("[defaults]") >= 0)
                colour = amber
            else if (line.indexOf("could not be inserted") >= 0)
                colour = red
        }
        var text = escReport(line)
        if (colour !== "")
            text = "<span style=\"color:" + colour + (bold ? ";font-weight:600" : "") + "\">"
                    + text + "</span>"
        else if (bold)
            text = "<span style=\"font-weight:600\">" + text + "</span>"
        out.push(text)
    }
    return "<pre style=\"white-space:pre-wrap;font-family:'" + mono + "';font-size:" + px
            + "px;color:" + base + "\">" + out.join("\n") + "</pre>"
}
