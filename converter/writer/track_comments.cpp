#include "writer/track_comments.h"

#include "model/run.h"
#include "model/session_model.h"
#include "util/ids.h"
#include "util/project_text.h"
#include "writer/writer_context.h"

namespace {

constexpr int kCommentsItem = 0;
constexpr int kCommentsProject = 1;
constexpr uint32_t kNoteItemSeed = 0x7C000000;

// A note line in the project holds at most this many bytes of the comment, so that with the
// track's name before it (project notes) it stays within kMaxProjectLine.
constexpr size_t kMaxNoteLine = 3000;

void append_line(const std::string& line, std::vector<std::string>& out) {
    out.push_back(line == ">" ? std::string(" >") : std::string(utf8_prefix(line, kMaxNoteLine)));
}

}  // namespace

void split_note_lines(const std::string& raw, std::vector<std::string>& out) {
    const size_t first = out.size();
    // Valid UTF-8 first; the ASCII control characters are left to the rules below.
    static const std::string c0_controls = [] {
        std::string all;
        for (char c = 0; c < 0x20; ++c) all.push_back(c);
        return all;
    }();
    const std::string text = to_project_text(raw, c0_controls);
    std::string line;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == 0x0D) continue;
        if (c == 0x0A) {
            append_line(line, out);
            line.clear();
            continue;
        }
        if (c < 0x20 && c != 0x09) continue;
        line.push_back(ch);
    }
    append_line(line, out);
    while (out.size() > first && out.back().empty()) out.pop_back();
}

void write_project_notes(const Run& run, const MixerTables& mixer, std::FILE* out) {
    if (run.settings.comments_mode != kCommentsProject || mixer.comment_pairs.empty()) return;
    std::fprintf(out, "  <NOTES 0 2\n");
    for (const auto& [track, comment] : mixer.comment_pairs) {
        std::vector<std::string> lines;
        split_note_lines(comment, lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i == 0)
                std::fprintf(out, "    |%s%s%s\n",
                             std::string(utf8_prefix(to_project_text(track), kMaxProjectName)).c_str(), ": ",
                             lines[i].c_str());
            else
                std::fprintf(out, "    |%s%s%s\n", "    ", "", lines[i].c_str());
        }
    }
    std::fprintf(out, "  >\n");
}

void write_note_item(Run& run, WriterContext& context, std::FILE* out, const std::string& name,
                     const std::string& strip_name, uint32_t number) {
    context.envelope_active = 1;
    context.envelope_arm = 0;

    // Comments go into items only when asked: the view state is not looked up otherwise.
    if (run.settings.comments_mode != kCommentsItem) return;
    const ViewState* view =
        mixer_tables_of(context.model).view_state_table.find_either(name, strip_name);
    if (!view) return;
    const std::string& comment = view->comment;
    if (comment.empty()) return;

    // Times in the project's ten-decimal form, as every other item.
    std::fprintf(out,
                 "    <ITEM\n      POSITION %.10f\n      SNAPOFFS 0\n      LENGTH %.10f\n      LOOP 0\n"
                 "      ALLTAKES 0\n      FADEIN 1 0 0 1 0 0 0\n      FADEOUT 1 0 0 1 0 0 0\n"
                 "      MUTE 0 0\n      IGUID %s\n      NAME \"Pro Tools comment\"\n"
                 "      <NOTES\n",
                 0.0, 2.0, guid_from_seed(number + kNoteItemSeed).c_str());
    std::vector<std::string> lines;
    split_note_lines(comment, lines);
    for (const auto& line : lines) std::fprintf(out, "        |%s\n", line.c_str());
    std::fprintf(out, "      >\n    >\n");
    ++run.stats.comment_items_written;
}
