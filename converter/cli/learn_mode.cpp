/*
 * Builds one table line for a plug-in from an exported effect chain. run_learn_mode checks the
 * signature, has read_chain collect the plug-in line's names and its base64 state text, and takes
 * the pin counts from the decoded header through read_pins. The new line is joined to the table's
 * existing text and the table is written back whole. say_what_is_used reads the written table
 * again, so it has to run after the write, to tell the user whether conversions will pick the new
 * line.
 */
#include "cli/learn_mode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "util/console.h"
#include "model/options.h"
#include "phases/text_file_output.h"
#include "platform/platform.h"
#include "plugins/catalog.h"
#include "plugins/plugin_tables.h"
#include "util/base64.h"

// Bytes EE 5E ED FE give 0xFEED5EEE. A result of 0 can be a stored zero or a read past the end, so
// a caller that must tell them apart checks the size first.
uint32_t read_u32le_checked(uint64_t size, const std::string& bytes, uint64_t offset) {
    if (size > bytes.size()) size = bytes.size();
    // Testing offset > size first keeps the unsigned subtraction from wrapping to a huge value.
    if (offset > size || size - offset < 4) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// With pos at the start of "VST: Foo" (quotes included) the token is VST: Foo and pos becomes 10,
// just after the closing quote. An empty token can mean the end of the line, an unclosed quote or
// a literal pair of quotes. Only spaces separate tokens; a tab is part of one.
std::string next_rpp_token(const std::string& line, size_t& pos) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) return {};
    if (line[pos] == '"') {
        const size_t close = line.find('"', pos + 1);
        if (close == std::string::npos) {
            // Moving to the end makes the following calls return empty as well, instead of reading
            // fragments of the broken token.
            pos = line.size();
            return {};
        }
        std::string token = line.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        return token;
    }
    const size_t space = line.find(' ', pos);
    const size_t end = space == std::string::npos ? line.size() : space;
    std::string token = line.substr(pos, end - pos);
    pos = end;
    return token;
}

namespace {

// The whole learned-plug-in table; false when it cannot be read.
bool read_table(const std::string& path, std::string& text) {
    text.clear();
    if (!is_regular_file(path)) return false;
    std::FILE* in = open_for_reading(path);
    if (!in) return false;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
    // fread returns 0 both at the end and on a failure, so ferror decides which it was, and it
    // must be asked before the stream is closed.
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

// sesquin-plugins.txt separates its fields with " | " and holds one plug-in per line, and its
// reader trims blanks from every field: a signature must survive that unchanged.
bool signature_fits_table(const std::string& sign) {
    // The length test comes first because front() and back() need a non-empty string.
    if (sign.size() != 8 || sign.front() == ' ' || sign.back() == ' ') return false;
    for (unsigned char c : sign)
        if (c < 0x20 || c > 0x7E || c == '|') return false;
    return true;
}

// A "|" would split the field in two and a line break would split the table line. An empty field
// passes.
bool field_fits_table(const std::string& field) {
    return field.find_first_of("|\r\n") == std::string::npos;
}

struct ChainPlugin {
    std::string display, file, ident;
    bool found_plugin_line = false;
    bool found_state_line = false;
    // Kept apart from state_text, which also begins with it, because the header is decoded from
    // this line alone.
    std::string first_state_line;
    std::string state_text;
};

// Reads the first plug-in line of a chain file and its state lines. False when the plug-in
// line's name or identifier is missing (the message is printed).
bool read_chain(std::FILE* f, ChainPlugin& chain) {
    // fgets hands over a line longer than 8191 characters in pieces, and each piece goes through
    // the loop as a line of its own.
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, f)) {
        size_t n = std::strlen(buffer);
        while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[--n] = '\0';
        const char* text = buffer;
        while (*text == ' ' || *text == '\t') ++text;
        if (!*text) continue;
        const std::string line = text;
        if (!chain.found_plugin_line) {
            // Anything before the first plug-in line is ignored. The compared text is 5 characters
            // with its space, so token reading starts at position 5.
            if (line.compare(0, 5, "<VST ") != 0) continue;
            chain.found_plugin_line = true;
            size_t pos = 5;
            chain.display = next_rpp_token(line, pos);
            chain.file = next_rpp_token(line, pos);
            // The two tokens between the file and the identifier are read only to move pos past
            // them.
            next_rpp_token(line, pos);
            next_rpp_token(line, pos);
            chain.ident = next_rpp_token(line, pos);
            if (chain.display.empty() || chain.ident.empty()) {
                say("  could not read the <VST line\n");
                return false;
            }
            continue;
        }
        if (!chain.found_state_line) {
            chain.found_state_line = true;
            chain.first_state_line = line;
            chain.state_text = line;
            continue;
        }
        // A line opening or closing a block ends the state, so later plug-ins in the chain are
        // never reached.
        if (line[0] == '<' || line[0] == '>') break;
        chain.state_text += line;
    }
    // Also reached when no plug-in line or no state line turned up; the caller learns that from
    // found_state_line.
    return true;
}

struct PinLayout {
    bool read = false;
    // The 2 in / 2 out defaults are what gets written to the table when the header cannot be read,
    // so they must stay usable values.
    uint32_t in = 2, out = 2, tail = 0, chunk = 0, header_end = 0;
};

// Tries two header layouts that differ in the bytes stored per pin, 8 and then 4, and accepts the
// first whose fields are plausible. With 2 in and 2 out at width 8, the output count is at 12 +
// 2*8 = 28, the closing words start at 16 + 4*8 = 48 and the header ends at 60; at width 4 these
// are 20, 32 and 44. When neither fits, the defaults come back with read still false.
PinLayout read_pins(const std::string& header) {
    PinLayout pins;
    const uint64_t size = header.size();
    // The input count occupies bytes 8 to 11, so at least 12 bytes are needed.
    if (size <= 11) return pins;
    const uint32_t in = read_u32le_checked(size, header, 8);
    if (in < 1 || in > 64) return pins;
    for (uint64_t width : {8u, 4u}) {
        const uint64_t out_at = 12 + in * width;
        if (size < out_at + 4) continue;
        const uint32_t out = read_u32le_checked(size, header, out_at);
        // A count outside 1 to 64 rules out this width only, and the loop goes on to the next one.
        if (out < 1 || out > 64) continue;
        const uint64_t p = 16 + (uint64_t(in) + out) * width;
        if (size < p + 12) continue;
        const uint32_t chunk = read_u32le_checked(size, header, p);
        // The word after the chunk size must be 1 and the chunk at most 0x1000000 bytes (16 MiB).
        // This is what keeps a wrong width from being accepted on a chance pin count.
        if (read_u32le_checked(size, header, p + 4) != 1 || chunk > 0x1000000u) continue;
        pins.read = true;
        pins.in = in;
        pins.out = out;
        pins.chunk = chunk;
        pins.tail = read_u32le_checked(size, header, p + 8);
        pins.header_end = static_cast<uint32_t>(p + 12);
        return pins;
    }
    return pins;
}

// "2", "2 and 5", "2, 5 and 7".
std::string line_list(const std::vector<int>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Says what conversions will use for the signature now that its line is line `new_line` of the
// table: the new line, or the built-in entry or the earlier lines that come before it. True
// when the new line is the one used.
bool say_what_is_used(const std::string& table, const std::string& sign, int new_line) {
    if (!plugin_catalog_built()) init_plugin_catalog();
    // A built-in entry wins over the table wherever the line stands, so it is looked up before the
    // table is read.
    if (const CatalogRecord* builtin = find_builtin_build_record(sign)) {
        say("  sesquin already knows %s as %s: conversions use that built-in\n  entry, not this "
            "new line, which can be removed.\n",
            sign.c_str(), builtin->display_name && *builtin->display_name ? builtin->display_name
                                                                          : builtin->key);
        return false;
    }
    std::vector<LearnedLine> lines;
    std::vector<int> earlier;
    // When the table cannot be read back, earlier stays empty and the new line is reported as the
    // one in use.
    if (read_learned_lines(table, lines))
        for (const LearnedLine& line : lines)
            if (line.row.code == sign && line.number < new_line &&
                (earlier.empty() || earlier.back() != line.number))
                earlier.push_back(line.number);
    if (earlier.empty()) return true;
    if (earlier.size() == 1)
        say("  Line %d of the table already holds %s, and conversions use that\n  line, not this "
            "new one. Remove that line and this one is used.\n",
            earlier.front(), sign.c_str());
    else
        say("  Lines %s of the table already hold %s, and conversions use the\n  first of them, "
            "not this new one. Remove those lines and this one is\n  used.\n",
            line_list(earlier).c_str(), sign.c_str());
    return false;
}

}  // namespace

int run_learn_mode(const std::string& chain_path, const std::string& aax_sign,
                   const std::string& program_path) {
    // Checked before a file is opened, so a bad signature costs nothing and leaves the table
    // alone.
    if (!signature_fits_table(aax_sign)) {
        say("  %s is not a plug-in signature: it must be the 8 characters sesquin reports, "
            "without \"|\" and without a space at either end\n",
            aax_sign.c_str());
        return 1;
    }
    std::FILE* f = open_for_reading(chain_path);
    if (!f) {
        say("  cannot open %s\n", chain_path.c_str());
        return 1;
    }
    ChainPlugin chain;
    const bool read = read_chain(f, chain);
    // Closed before the result is looked at, so the refusal below does not leave the file open.
    std::fclose(f);
    if (!read) return 1;
    if (!chain.found_state_line) {
        say("  %s does not look like an .RfxChain\n", chain_path.c_str());
        return 1;
    }
    // read_chain has already refused an empty name or identifier; an empty file field is accepted
    // here.
    for (const std::string* field : {&chain.display, &chain.file, &chain.ident}) {
        if (field_fits_table(*field)) continue;
        say("  the <VST line holds \"|\" or a line break in \"%s\", which sesquin-plugins.txt "
            "cannot store\n",
            field->c_str());
        return 1;
    }

    const std::string header = base64_decode(chain.first_state_line);
    // The magic is in bytes 4 to 7, hence at least 8 bytes. A shorter header is reported as
    // 00000000.
    const uint32_t magic = header.size() > 7 ? read_u32le_checked(header.size(), header, 4) : 0;
    if (header.size() <= 7 || (magic != 0xFEED5EEEu && magic != 0xFEED5EEFu)) {
        say("  header magic is %08X, expected FEED5EEE/FEED5EEF - is this one plug-in?\n",
            static_cast<unsigned>(magic));
        return 1;
    }
    const PinLayout pins = read_pins(header);
    // state_text starts with the header line, which is why header_end, measured in the header, is
    // used as an offset into the decoded state.
    const std::string state = base64_decode(chain.state_text);
    // The size test must precede compare, which throws when its start lies past the end. With
    // header_end 60 the state needs at least 64 bytes. Unread pins leave header_end meaningless,
    // so they rule the state out too.
    const bool writable_state = pins.read && state.size() >= uint64_t(pins.header_end) + 4 &&
                                state.compare(pins.header_end, 4, "FabF") == 0;

    say("\n  learned from %s\n", chain_path.c_str());
    say("    display  %s\n    file     %s\n    ident    %s\n", chain.display.c_str(),
        chain.file.c_str(), chain.ident.c_str());
    if (pins.read)
        say("    pins     %u in, %u out    tail word %u    chunk %u bytes\n", pins.in, pins.out,
            pins.tail, pins.chunk);
    else
        say("    pins     could not be read from this header variant (%08X,\n             %u "
            "bytes) - written as stereo 2 in / 2 out. If this\n             plug-in then loads "
            "with wrong routing, send this\n             .RfxChain file.\n",
            static_cast<unsigned>(magic), static_cast<unsigned>(header.size()));

    // The table is rewritten whole through a temporary file: a write that fails part-way
    // (a full drive) leaves the table as it was, never with half a line at its end.
    const std::string table = plugins_txt_path(program_path);
    std::string text;
    // A missing table is fine and starts out empty. One that exists but cannot be read stops the
    // run, since writing it back whole would drop the lines already in it.
    if (path_kind(table) != PathKind::none && !read_table(table, text)) {
        say("  cannot write %s (it cannot be read to add the line)\n", table.c_str());
        return 1;
    }
    // A table whose last line has no line break (edited by hand) gets one first: the new line
    // never joins the earlier one, which would lose both.
    if (!text.empty() && text.back() != '\n') text += '\n';
    // Counted after the line break above is added and before the new line is: a table of three
    // complete lines gives 4.
    const int new_line = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    char numbers[64];
    // Three separators and three numbers of up to 10 digits take 39 characters, well within the
    // buffer.
    std::snprintf(numbers, sizeof numbers, " | %u | %u | %u", pins.in, pins.out, pins.tail);
    // The eighth field is added only when the state's container was recognised; otherwise the line
    // ends after the tail word.
    text += aax_sign + " | " + chain.display + " | " + chain.file + " | " + chain.ident + numbers +
            (writable_state ? " | Default Setting" : "") + "\n";
    int error = 0;
    if (write_text_file(table, text, &error) != TextFileWrite::written) {
        say("  cannot write %s (%s)\n", table.c_str(), text_file_failure(table, error).c_str());
        return 1;
    }
    say("\n  appended to %s\n", table.c_str());
    // An overshadowed line is still a successful append, so the exit code stays 0 and only the
    // messages about its use are left out.
    if (!say_what_is_used(table, aax_sign, new_line)) return 0;
    say("  The IDENTITY is now known: this plug-in will be inserted in the\n  right slot, in the "
        "right order, with its bypass state.\n");
    if (writable_state)
        say("  Its REAPER state uses a container this build can write, so its\n  Pro Tools "
            "SETTINGS will transfer too, not just the identity.\n");
    else
        say("  Its REAPER state does NOT use a container this build can synthesise,\n  so "
            "SETTINGS will not transfer: it goes in offline and labeled\n  rather than loading "
            "with values that would silently be wrong.\n");
    return 0;
}
