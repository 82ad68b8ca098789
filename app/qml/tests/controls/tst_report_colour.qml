import QtQuick
import QtTest
import Sesquin

TestCase {
    name: "ReportColour"

    readonly property string red: "#dd0000"
    readonly property string amber: "#00aa00"
    readonly property string base: "#a8a8b2"

    function paint(src) {
        return Theme.colorizeReport(src, red, amber, "Consolas", 12, base)
    }
    function body(src) {
        var out = paint(src)
        var open = out.indexOf(">") + 1
        return out.substring(open, out.length - "</pre>".length)
    }
    function span(colour, text) { return "<span style=\"color:" + colour + "\">" + text + "</span>" }
    function boldSpan(colour, text) {
        return "<span style=\"color:" + colour + ";font-weight:600\">" + text + "</span>"
    }

    function test_empty_text_gives_nothing() {
        compare(paint(""), "")
        compare(Theme.colorizeReport(undefined, red, amber, "Consolas", 12, base), "")
    }

    function test_block_style_is_exact() {
        compare(Theme.colorizeReport("x", Theme.reportRed, Theme.reportAmber, "Consolas", 12, "#A8A8B2"),
                "<pre style=\"white-space:pre-wrap;font-family:'Consolas';font-size:12px;color:#a8a8b2\">x</pre>")
    }

    function test_escaping() {
        compare(Theme.escReport("a & b <c> \"q\" &lt;"), "a &amp; b &lt;c&gt; \"q\" &amp;lt;")
        compare(body("  <b>Bold & co</b>"), "  &lt;b&gt;Bold &amp; co&lt;/b&gt;")
        compare(body("  Pad <1> [dropped ]"), span(red, "  Pad &lt;1&gt; [dropped ]"))
    }

    function test_lines_data() {
        var ok = Theme.colourText(Theme.reportOk)
        return [
            { tag: "plain lines stay bare", src: "SUMMARY\n  two tracks",
              want: "SUMMARY\n  two tracks" },
            { tag: "markers", src: "  a [dropped ]\n  b [defaults]\n  c [settings]\n  3 could not be inserted",
              want: [span(red, "  a [dropped ]"), span(amber, "  b [defaults]"), "  c [settings]",
                     span(red, "  3 could not be inserted")].join("\n") },
            { tag: "marker without the space matches nothing", src: "  a [dropped]\n  b [defaults ]",
              want: "  a [dropped]\n  b [defaults ]" },
            { tag: "dropped wins over defaults", src: "  x [defaults] [dropped ]",
              want: span(red, "  x [defaults] [dropped ]") },
            { tag: "section is amber to the next heading, empty lines included",
              src: "NEEDS A LOOK\n  p [dropped ]\n\nPRIVACY\n  q",
              want: [boldSpan(amber, "NEEDS A LOOK"), span(amber, "  p [dropped ]"), span(amber, ""),
                     "PRIVACY", "  q"].join("\n") },
            { tag: "nothing to look at: the heading is bold in the report's ink, its line bare",
              src: "NEEDS A LOOK\n  nothing - everything in this session was carried across\n\nPRIVACY",
              want: ["<span style=\"font-weight:600\">NEEDS A LOOK</span>",
                     "  nothing - everything in this session was carried across", "", "PRIVACY"].join("\n") },
            { tag: "a line that only starts with nothing still needs a look",
              src: "NEEDS A LOOK\n  nothing matched 2 plug-ins",
              want: [boldSpan(amber, "NEEDS A LOOK"), span(amber, "  nothing matched 2 plug-ins")].join("\n") },
            { tag: "heading with a trailing space or CR is not the heading",
              src: "NEEDS A LOOK \n  a\nNEEDS A LOOK\r\n  b",
              want: "NEEDS A LOOK \n  a\nNEEDS A LOOK\r\n  b" },
            { tag: "a capital closes the section and is coloured by the markers",
              src: "NEEDS A LOOK\nX [defaults]\n  y",
              want: [boldSpan(amber, "NEEDS A LOOK"), span(amber, "X [defaults]"), "  y"].join("\n") },
            { tag: "a second heading opens the section again, bold again",
              src: "NEEDS A LOOK\nPLUGINS\n  a\nNEEDS A LOOK\n  b",
              want: [boldSpan(amber, "NEEDS A LOOK"), "PLUGINS", "  a", boldSpan(amber, "NEEDS A LOOK"),
                     span(amber, "  b")].join("\n") },
            { tag: "recovered block is green even inside the section",
              src: "NEEDS A LOOK\n  2 deleted clip placement(s) RECOVERED\n      clip one\n    clip two\n  back [dropped ]",
              want: [boldSpan(amber, "NEEDS A LOOK"), span(ok, "  2 deleted clip placement(s) RECOVERED"),
                     span(ok, "      clip one"), span(ok, "    clip two"), span(amber, "  back [dropped ]")].join("\n") },
            { tag: "three blanks end the recovered block",
              src: "1 deleted clip placement(s) RECOVERED\n   short [dropped ]",
              want: [span(ok, "1 deleted clip placement(s) RECOVERED"), span(red, "   short [dropped ]")].join("\n") },
            { tag: "final line feed keeps an empty last line", src: "A\n", want: "A\n" }
        ]
    }

    function test_lines(row) {
        compare(body(row.src), row.want)
    }

    function test_follows_the_look() {
        var before = Theme.colorizeReport("  a [dropped ]", Theme.reportRed, Theme.reportAmber,
                                          Theme.monoFont, Theme.fontSizeMono, Theme.reportInk)
        verify(before.indexOf("#dd7676") > 0, before)
        Theme.mode = "light"
        var after = Theme.colorizeReport("  a [dropped ]", Theme.reportRed, Theme.reportAmber,
                                         Theme.monoFont, Theme.fontSizeMono, Theme.reportInk)
        Theme.mode = "dark"
        verify(after.indexOf("#b3261e") > 0, after)
        verify(after.indexOf("color:#3c3d45") > 0, after)
    }
}
