.pragma library
// History fixtures: records written as conversions.tsv into the backend's data folder and
// loaded, as if the application had started with that history.

function pad(n) { return (n < 10 ? "0" : "") + n }

// "yyyy-MM-dd HH:mm" of a day `back` days before today at the given time.
function stamp(back, hhmm) {
    var d = new Date()
    d = new Date(d.getFullYear(), d.getMonth(), d.getDate() - back, 12, 0, 0)
    return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " " + hhmm
}

function line(r) {
    return [r.run, r.when, r.name, r.source || "", r.output || "", r.folder || "",
            r.report || "", r.summary === undefined ? "1 track" : r.summary,
            r.ok === false ? "0" : "1", r.severity || 0, r.unread === false ? "0" : "1",
            r.problem || "", r.detail || "", r.sent || "", r.id || ""].join("\t")
}

// Replaces the history with `records` (newest run first) and shows it all.
function load(backend, files, records) {
    backend.selectedConversion = -1
    var text = ""
    for (var i = 0; i < records.length; ++i)
        text += line(records[i]) + "\n"
    if (!files.writeFile(backend.appDataDir + "/conversions.tsv", text))
        throw new Error("could not write the history")
    backend.loadConversions()
    backend.conversionFilter = "x"
    backend.conversionFilter = ""
}

// A folder of the private home for a test's files.
function home(backend) {
    return backend.appDataDir + "/../fixtures"
}
