import QtQuick
import QtTest
import Sesquin
import "../../Sesquin/library/library_text.js" as Words

// The rail's words, away from any backend: folder names, counts and the empty-list rules.
TestCase {
    name: "LibraryWords"

    function test_folderLeaf_data() {
        return [
            { tag: "trailing slash", p: "a/b/", want: "b" },
            { tag: "drive path with trailing backslash", p: "C:\\x\\y\\", want: "y" },
            { tag: "lone slash", p: "/", want: "" },
            { tag: "empty", p: "", want: "" },
            { tag: "mixed separators", p: "E:/Audio\\Sessions", want: "Sessions" },
            { tag: "several mixed at the end", p: "Audio\\Sessions\\/\\", want: "Sessions" },
            { tag: "drive root", p: "C:\\", want: "C:" },
            { tag: "no separator", p: "Mixes", want: "Mixes" },
            { tag: "lone backslashes", p: "\\\\", want: "" }
        ]
    }
    function test_folderLeaf(row) {
        compare(Words.folderLeaf(row.p), row.want)
    }

    function test_counted_data() {
        return [
            { tag: "zero", n: 0, want: "0 sessions" },
            { tag: "one", n: 1, want: "1 session" },
            { tag: "two", n: 2, want: "2 sessions" },
            { tag: "no grouping", n: 5085, want: "5085 sessions" }
        ]
    }
    function test_counted(row) {
        compare(Words.counted(row.n, "session", "sessions"), row.want)
    }

    // The first rule that holds gives both texts; later causes never win over earlier ones.
    function test_empty_rules_data() {
        var base = { filter: "", scanned: true, libraryOnly: 0, hiddenCount: 0, backupCount: 0,
                     showBackups: false, libraryRoot: "/music/Sessions/" }
        function with_(o) {
            var b = Object.assign({}, base)
            return Object.assign(b, o)
        }
        return [
            { tag: "filter, over everything", b: with_({ filter: "x", scanned: false, libraryOnly: 1, hiddenCount: 3 }),
              title: "No sessions match the filter.", hint: "" },
            { tag: "a filter of spaces", b: with_({ filter: "  " }),
              title: "No sessions match the filter.", hint: "" },
            { tag: "not scanned", b: with_({ scanned: false, hiddenCount: 2 }),
              title: "No sessions yet.", hint: "Scan a folder, or drag sessions in." },
            { tag: "only backups asked for", b: with_({ libraryOnly: 1, hiddenCount: 2, showBackups: true }),
              title: "No backup sessions in this folder.",
              hint: "Turn off \u201cHide everything else\u201d below to list the sessions." },
            { tag: "all hidden", b: with_({ hiddenCount: 3, backupCount: 2 }),
              title: "Everything here is hidden.",
              hint: "Click \u201c3 hidden\u201d below to show the hidden sessions." },
            { tag: "only backups found", b: with_({ backupCount: 2 }),
              title: "Only backups here.", hint: "" },
            { tag: "backups shown and none else", b: with_({ backupCount: 2, showBackups: true }),
              title: "No sessions found.",
              hint: "No Pro Tools sessions in Sessions. Choose another folder, or drag sessions in." },
            { tag: "nothing found", b: with_({ libraryRoot: "D:\\Work\\Empty" }),
              title: "No sessions found.",
              hint: "No Pro Tools sessions in Empty. Choose another folder, or drag sessions in." }
        ]
    }
    function test_empty_rules(row) {
        compare(Words.emptyTitle(row.b), row.title)
        compare(Words.emptyHint(row.b), row.hint)
    }
}
