/*
 * Checks a project's text against layout rules and, separately, reads some of its values for tests
 * to compare. Both passes walk the lines with a stack of open block words and cut them with the
 * same tokenizer. The check reports the first quoting fault of a line, while project_tokens()
 * drops it, so parse_project() also reads text that the check would report. The check goes on
 * after most problems, so one run can list several. The wrapping helpers put a fragment into a
 * minimal project that can then be checked whole.
 */
#include "support/project_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace testsupport {

namespace {

bool is_quote(char c) { return c == '"' || c == '\'' || c == '`'; }

// The flag outlives the quotes because later checks depend on it: a quoted token is exempt from
// the number, GUID and stray quote checks, and a quoted first token does not count as the line's
// key.
struct Token {
    std::string text;   // without quotes
    bool quoted = false;
};

// Splits one line (without its indentation) into tokens; `error` gets the first quoting fault.
std::vector<Token> split_tokens(const std::string& line, std::string& error) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        // Each token takes the one space after it, so a space met here is one too many. It is
        // skipped, and the tokens after it come out as usual.
        if (line[i] == ' ') {
            if (error.empty()) error = "two spaces in a row, or a space at the end";
            ++i;
            continue;
        }
        Token token;
        if (is_quote(line[i])) {
            const char q = line[i];
            // Only the same quote character closes the token, so the other two kinds may stand
            // inside it: 'a "b" c' is one token.
            const size_t close = line.find(q, i + 1);
            if (close == std::string::npos) {
                if (error.empty()) error = std::string("unclosed ") + q + " quote";
                // The rest of the line becomes the token, so the caller still gets the text after
                // an unclosed quote.
                token.text = line.substr(i + 1);
                token.quoted = true;
                tokens.push_back(token);
                break;
            }
            token.text = line.substr(i + 1, close - i - 1);
            token.quoted = true;
            i = close + 1;
            // The text that follows becomes a token of its own: "a"b gives a and b, with the fault
            // noted.
            if (i < line.size() && line[i] != ' ' && error.empty())
                error = std::string("text right after the closing ") + q + " quote";
        } else {
            const size_t end = line.find(' ', i);
            token.text = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        tokens.push_back(token);
        if (i < line.size() && line[i] == ' ') {
            // A trailing space has to be caught here, since the loop ends once i reaches the end
            // of the line.
            ++i;
            if (i == line.size() && error.empty()) error = "a space at the end of the line";
        }
    }
    return tokens;
}

bool is_hex_upper(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Accepts 32 upper-case hex digits in five groups, four hyphens and two braces, 38 characters in
// all. Lower-case digits fail. The walk starts after the opening brace and must stop at index 37,
// on the closing one.
bool well_formed_guid(const std::string& t) {
    static const int groups[5] = {8, 4, 4, 4, 12};
    if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
    size_t pos = 1;
    for (int g = 0; g < 5; ++g) {
        for (int k = 0; k < groups[g]; ++k, ++pos)
            if (!is_hex_upper(t[pos])) return false;
        if (g < 4) {
            if (t[pos] != '-') return false;
            ++pos;
        }
    }
    return pos == 37;
}

// True when the token is a number written with exactly ten decimals.
bool ten_decimals(const std::string& t) {
    size_t i = t[0] == '-' ? 1 : 0;
    const size_t digits = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    // At least one digit must come before the point, so ".5000000000" fails, and so does an empty
    // token.
    if (i == digits || i >= t.size() || t[i] != '.') return false;
    const size_t dot = i++;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    // For "1.5000000000" the size is 12 and the point is at index 1, which leaves 12 - 1 - 1 = 10
    // decimals. An exponent fails, as the scan stops before the end.
    return i == t.size() && t.size() - dot - 1 == 10;
}

// A token that reads whole as a number but is not finite, or a C runtime's spelling of one.
bool non_finite_number(const std::string& t) {
    // strtod would stop inside a spelling such as "1.#INF" and not read it whole, so these are
    // searched for as text.
    if (t.find("#INF") != std::string::npos || t.find("#IND") != std::string::npos ||
        t.find("#QNAN") != std::string::npos || t.find("#SNAN") != std::string::npos)
        return true;
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Reading the token whole keeps ordinary words out: in "infinite" strtod takes "inf" and
    // stops. "nan" and "1e999", which overflows to infinity, are caught.
    return end == t.c_str() + t.size() && !std::isfinite(v);
}

// Digits alone pass: "480" does, while "-5", "1.0" and an empty token do not.
bool whole_number(const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// The head every envelope carries before its points, in REAPER's order.
constexpr const char* kTempoHead[] = {"EGUID", "ACT", "VIS", "LANEHEIGHT", "ARM", "DEFSHAPE"};
constexpr size_t kTempoHeadLines = sizeof kTempoHead / sizeof kTempoHead[0];

}  // namespace

// Indentation is cut off first because split_tokens() would take it for surplus spaces. A blank
// line gives no tokens, and a quoted empty text gives one empty token.
std::vector<std::string> project_tokens(const std::string& line) {
    size_t start = line.find_first_not_of(' ');
    std::string error;
    std::vector<std::string> out;
    if (start == std::string::npos) return out;
    for (auto& token : split_tokens(line.substr(start), error)) out.push_back(token.text);
    return out;
}

std::vector<std::string> check_project(const std::string& text) {
    std::vector<std::string> problems;
    auto problem = [&problems](int line, const std::string& what) {
        problems.push_back("line " + std::to_string(line) + ": " + what);
    };
    if (text.empty()) {
        problems.push_back("line 0: the project is empty");
        return problems;
    }
    if (text.back() != '\n') problem(0, "the text does not end with a line end");

    std::vector<std::string> open_blocks;
    std::set<std::string> guids;
    bool closed = false;
    int master_mute_line = 0;    // the project-level MASTERMUTESOLO line; 0 when none
    int master_output_line = 0;  // the project-level MASTERHWOUT line; 0 when none
    size_t tempo_head = 0;       // head lines seen in the open TEMPOENVEX block
    int midi_source_line = 0;    // the open "<SOURCE MIDI" line; 0 when none is open
    bool midi_closed = false;    // its last event so far is an All Notes Off
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        // Stepping past the line end also ends the loop after a final one, so the last line end
        // does not count as an extra empty line.
        pos = end + 1;
        ++number;

        if (closed) {
            problem(number, "text after the project's closing line");
            // One report is enough here, as the rest of the text would repeat it line by line.
            break;
        }
        if (line.empty()) {
            problem(number, "empty line");
            continue;
        }
        // REAPER reads a line into a 4,096-byte buffer: a longer one arrives as two lines.
        if (line.size() > 4095)
            problem(number, "longer than REAPER reads (" + std::to_string(line.size()) + " bytes)");
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            problem(number, "a line of spaces only");
            continue;
        }
        // The body has at least one character from here on, so body[0] can be read below.
        const std::string body = line.substr(indent);
        std::string error;
        const std::vector<Token> tokens = split_tokens(body, error);
        if (!error.empty()) problem(number, error);
        // The raw line is scanned, quoted texts included, and the first control character found
        // ends the scan.
        for (char c : line) {
            // Where char is signed, the bytes of a UTF-8 name would be negative and pass for
            // control characters without this cast.
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F) {
                problem(number, u == '\r' ? "carriage return" : "control character");
                break;
            }
        }

        const bool closes = body == ">";
        const bool opens = body[0] == '<';
        // A closing line stands at the level of the line that opened its block, so its own block
        // is left out. With the project and a track open, the track's ">" counts one enclosing
        // block and is expected at 2 spaces.
        const size_t enclosing = open_blocks.size() - (closes && !open_blocks.empty() ? 1 : 0);
        // A FREEZE block holds the frozen track's chain and items as they were written for
        // the track, at the track's own level: it adds no indentation of its own.
        size_t depth = enclosing;
        // For a line in a FREEZE block of a track, three blocks enclose it and one is taken off,
        // so 4 spaces are expected, the same as for the "<FREEZE" line itself.
        for (size_t k = 0; k < enclosing; ++k)
            if (open_blocks[k] == "FREEZE") --depth;
        if (number == 1) {
            if (body.rfind("<REAPER_PROJECT", 0) != 0 || indent != 0)
                problem(number, "the project does not begin with \"<REAPER_PROJECT\"");
        } else if (open_blocks.empty()) {
            problem(number, "a line outside the project block");
        }
        if (indent != 2 * depth)
            problem(number, "indented " + std::to_string(indent) + " spaces, expected " +
                                std::to_string(2 * depth));

        if (closes) {
            if (open_blocks.empty()) {
                problem(number, "\">\" closes no block");
            } else {
                if (open_blocks.back() == "TEMPOENVEX" && tempo_head < kTempoHeadLines)
                    problem(number, "the tempo envelope ends without its head");
                if (open_blocks.back() == "SOURCE" && midi_source_line) {
                    if (!midi_closed)
                        problem(number, "the MIDI source does not end with an All Notes Off");
                    midi_source_line = 0;
                }
                // Popped after the two checks above, which need to know which block is ending.
                open_blocks.pop_back();
                // Once the outermost block is closed, a further line is an error.
                if (open_blocks.empty()) closed = true;
            }
            // A closing line has no fields to check, so the rest of the loop is skipped.
            continue;
        }
        // Taken before this line can push a block of its own, so an opening line such as "<X" is
        // judged as a line of the block around it.
        const std::string inside = open_blocks.empty() ? std::string() : open_blocks.back();
        // The "<" of an opening line stays in the key, which is why the test below compares with
        // "<X".
        const std::string key = tokens.empty() || tokens[0].quoted ? std::string() : tokens[0].text;
        // The tempo envelope opens with the same head as every other envelope.
        if (inside == "TEMPOENVEX" && tempo_head < kTempoHeadLines) {
            if (key == kTempoHead[tempo_head]) {
                ++tempo_head;
            } else {
                problem(number, std::string("the tempo envelope's head needs ") +
                                    kTempoHead[tempo_head] + " here, not " + key);
                // The full count also keeps the closing line from reporting the same head again.
                tempo_head = kTempoHeadLines;  // one report per block
            }
        }
        // A MIDI source: whole deltas, and an All Notes Off as its last event.
        if (inside == "SOURCE" && midi_source_line) {
            if (key == "E" || key == "Em") {
                // The five tokens are the key, the delta and three bytes, as in "E 480 b0 7b 00".
                if (tokens.size() != 5 || !whole_number(tokens[1].text))
                    problem(number, "a MIDI event without a whole delta and three bytes");
                // Each event sets this anew, so only the last one counts when the source closes.
                // The status must be b0, and an "Em" line does not qualify even with the same
                // bytes.
                midi_closed = key == "E" && tokens.size() == 5 && tokens[2].text == "b0" &&
                              tokens[3].text == "7b" && tokens[4].text == "00";
            } else if (key == "<X") {
                // An "<X" block after the All Notes Off makes it no longer the last event.
                midi_closed = false;
            }
        }
        // The master section sends the master to the hardware outputs, once.
        if (open_blocks.size() == 1 && key == "MASTERMUTESOLO" && !master_mute_line)
            master_mute_line = number;
        // The test on one open block limits this to lines directly inside the project block.
        if (open_blocks.size() == 1 && key == "MASTERHWOUT") {
            if (master_output_line) problem(number, "a second MASTERHWOUT line");
            else master_output_line = number;
            // Nine tokens are the key and its eight fields.
            if (tokens.size() != 9) problem(number, "MASTERHWOUT without its eight fields");
        }
        if (opens) {
            if (body.size() < 2 || body[1] == ' ') problem(number, "a block without a word");
            // Pushed only now, after the indentation was checked against the blocks around the
            // line. The word is stored without its "<", to match the names compared above.
            open_blocks.push_back(tokens.empty() ? std::string() : tokens[0].text.substr(1));
            if (open_blocks.back() == "TEMPOENVEX") tempo_head = 0;
            if (open_blocks.back() == "SOURCE" && tokens.size() > 1 && tokens[1].text == "MIDI") {
                midi_source_line = number;
                midi_closed = false;
            }
        }

        for (size_t k = 0; k < tokens.size(); ++k) {
            const Token& token = tokens[k];
            if (token.quoted) continue;
            if (token.text.find_first_of("\"'`") != std::string::npos)
                problem(number, "a quote character inside an unquoted token");
            if (non_finite_number(token.text))
                problem(number, "a number that is not finite: " + token.text);
            if (!token.text.empty() && token.text[0] == '{') {
                // The ARASRC list names items by their GUIDs: there a GUID must be one that
                // an item already carries.
                const bool reference = !open_blocks.empty() && open_blocks.back() == "ARASRC";
                // A well-formed GUID outside ARASRC is recorded by insert(), whose second value is
                // false if it was there already. A reference is only looked up, so it may repeat,
                // but the item it names has to come earlier in the text.
                if (!well_formed_guid(token.text))
                    problem(number, "a malformed GUID: " + token.text);
                else if (reference && !guids.count(token.text))
                    problem(number, "a GUID that names nothing written before: " + token.text);
                else if (!reference && !guids.insert(token.text).second)
                    problem(number, "a GUID used twice: " + token.text);
            }
        }

        if (!key.empty()) {
            // The index of the token that holds the time. 0 means none, since token 0 is the key.
            size_t time_field = 0;
            if (key == "POSITION" || key == "LENGTH" || key == "SOFFS" || key == "PROJOFFS" ||
                key == "PT")
                time_field = 1;
            else if (key == "FADEIN" || key == "FADEOUT" || key == "MARKER")
                time_field = 2;
            // A MIDI item's fixed fade lines ("FADEIN 1 0 0 1 0 0 0") carry no time of their own.
            if ((key == "FADEIN" || key == "FADEOUT") && tokens.size() == 8) {
                static const char* const kNoFade[] = {"1", "0", "0", "1", "0", "0", "0"};
                bool fixed = true;
                // Stays true only if all seven fields match, so an eight-token fade with any other
                // value still has its time checked.
                for (size_t k = 0; k < 7; ++k) fixed = fixed && tokens[k + 1].text == kNoFade[k];
                if (fixed) time_field = 0;
            }
            if (time_field) {
                if (tokens.size() <= time_field)
                    problem(number, key + " without its time");
                // A bare "0" is the fixed start time some lines carry ("PT 0 <value> 0").
                else if (tokens[time_field].text != "0" && !ten_decimals(tokens[time_field].text))
                    problem(number, key + " time not written with ten decimals: " +
                                        tokens[time_field].text);
            }
        }
    }
    // Reached when the text ends early; the number given is that of the last line read.
    if (!closed && !open_blocks.empty())
        problem(number, std::to_string(open_blocks.size()) + " block(s) left open");
    // Decided after the last line, so the two lines may come in either order.
    if (master_mute_line && !master_output_line)
        problem(master_mute_line, "a master section without its MASTERHWOUT line");
    return problems;
}

std::string join_problems(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

// The content goes in as it is: its lines need their own 4 spaces of indentation and a line end
// each.
std::string project_with_track(const std::string& content) {
    return "<REAPER_PROJECT 0.1 \"7.0\" 0\n  <TRACK\n" + content + "  >\n>\n";
}

// The block word may carry fields, as in "SOURCE MIDI". The content sits one level deeper here, at
// 6 spaces.
std::string project_with_track_block(const std::string& block, const std::string& content) {
    return project_with_track("    <" + block + "\n" + content + "    >\n");
}

// An EXPECT lets the test go on after a failure, and the message carries the project text so that
// the line numbers can be looked up.
void expect_valid_project(const std::string& project) {
    const std::vector<std::string> problems = check_project(project);
    EXPECT_TRUE(problems.empty()) << join_problems(problems) << "\n" << project;
}

// Reads leniently: a line or block it does not know is passed over, a stray ">" is ignored, and
// nothing is reported.
ProjectView parse_project(const std::string& text) {
    ProjectView view;
    std::vector<std::string> blocks;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        const std::vector<std::string> tokens = project_tokens(line);
        if (tokens.empty()) continue;
        const std::string& key = tokens[0];
        if (key == ">") {
            if (!blocks.empty()) blocks.pop_back();
            continue;
        }
        if (key[0] == '<') {
            const std::string word = key.substr(1);
            if (word == "TRACK") view.tracks.emplace_back();
            // An item joins the track opened last, however deep its block lies, so items inside a
            // FREEZE block are listed with the track's own. An item before the first track is left
            // out.
            if (word == "ITEM" && !view.tracks.empty()) {
                view.tracks.back().items.emplace_back();
                view.tracks.back().items.back().line = number;
            }
            blocks.push_back(word);
            continue;
        }
        // Fields are matched with their innermost block, so a NAME in a block nested in a track or
        // item does not replace that track's or item's name.
        const std::string block = blocks.empty() ? std::string() : blocks.back();
        // A missing field reads as 0, as does text that is not a number.
        auto number_at = [&tokens](size_t k) {
            return k < tokens.size() ? std::strtod(tokens[k].c_str(), nullptr) : 0.0;
        };
        if (block == "REAPER_PROJECT") {
            if (key == "SAMPLERATE") view.sample_rate = number_at(1);
            if (key == "TEMPO") view.tempo = number_at(1);
        } else if (block == "TRACK" && !view.tracks.empty()) {
            if (key == "NAME" && tokens.size() > 1) view.tracks.back().name = tokens[1];
        } else if (block == "ITEM" && !view.tracks.empty() && !view.tracks.back().items.empty()) {
            ProjectItem& item = view.tracks.back().items.back();
            if (key == "POSITION") item.position = number_at(1);
            if (key == "LENGTH") item.length = number_at(1);
            if (key == "SOFFS") item.source_offset = number_at(1);
            if (key == "MUTE") item.muted = number_at(1) != 0;
            if (key == "NAME" && tokens.size() > 1) item.name = tokens[1];
        }
        if (key == "FILE" && tokens.size() > 1) {
            // Lists the name from each FILE line that has one, whatever its block, with repeats
            // kept.
            view.files.push_back(tokens[1]);
            // An item takes its file from a SOURCE directly inside it; one nested in another
            // SOURCE is not used. With several such sources, the last one wins.
            if (block == "SOURCE" && blocks.size() >= 2 && blocks[blocks.size() - 2] == "ITEM" &&
                !view.tracks.empty() && !view.tracks.back().items.empty())
                view.tracks.back().items.back().file = tokens[1];
        }
    }
    return view;
}

}  // namespace testsupport
