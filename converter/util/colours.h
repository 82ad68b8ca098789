// Pro Tools palette indexes to REAPER colour words, for the classic (light) and the dark
// Pro Tools themes.
//
// REAPER stores a colour as 0x01BBGGRR: the flag 0x1000000 ORed with the colour in the
// low 24 bits, red in the low byte. All 24-bit colours here are in that byte order unless
// a name says otherwise. A colour word of 0 means no colour.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint32_t kColorFlag = 0x1000000;
// Written as PEAKCOL when a track gets no colour.
constexpr uint32_t kDefaultTrackColor = 16576;  // 0x40C0
// MIDI clip colour word under the classic theme.
constexpr uint32_t kMidiClipColorLight = 0x1D7C090;
// Dark-theme tints that are untinted before use: MIDI clips and video clips.
constexpr uint32_t kMidiClipDarkTint = 0x433C30;
constexpr uint32_t kVideoClipDarkTint = 0x592541;

// The sixteen palette indexes chosen by (view colour index - 1) & 15.
extern const int32_t view_colour_rows[16];
// Tint colours of palette indexes 51 to 94 (slot = index - 51); 0 where none.
extern const uint32_t coding_tints[44];
// The coding tint of a palette index, 0 when it has none (also outside 51 to 94).
uint32_t coding_tint(int32_t index);

// Colour word of a palette index. Rule: 1 palette or override, 2 pastel of the first row,
// 3 computed for an index off the palette.
uint32_t pt_color(int32_t n, int32_t* rule = nullptr);
// Clip colour word of a palette index under the classic theme: the pastels for indexes
// 1 to 47 where they exist; 0 with rule 9 for an index 1 to 23 without one (Pro Tools
// colours such a clip automatically); otherwise as pt_color.
uint32_t pt_color_alt(int32_t n, int32_t* rule);
// The tinted dark-theme colour of a palette index (24-bit, no flag), or 0. Counts a
// measured colour or a derived one.
uint32_t palette_color(int32_t n, int32_t& dark_measured, int32_t& dark_derived);
// Removes the dark theme's tint from a 24-bit colour.
uint32_t untint(uint32_t c);
// The dark-theme counterpart of a light 24-bit colour. Counts a measured colour (one of the
// known pairs) or a derived one.
uint32_t theme_color_swap(uint32_t c, int32_t& dark_measured, int32_t& dark_derived);

// The item colour line "      COLOR %lu R\n" for a colour word.
std::string item_color_line(uint32_t word);
// The same line written at `at` (room for 32 characters); returns its end.
char* put_item_color_line(char* at, uint32_t word);
// Writes the item colour line, or under `no_clip_colors` only counts the colour that was
// left out.
void write_item_color(std::FILE* out, uint32_t word, bool no_clip_colors,
                      int32_t& clip_colors_suppressed);
// The same line appended to `text`.
void append_item_color(std::string& text, uint32_t word, bool no_clip_colors,
                       int32_t& clip_colors_suppressed);

// Theme values of one run.
enum PtTheme : int32_t { kPtThemeAuto = 0, kPtThemeClassic = 1, kPtThemeDark = 2 };
// True when the saved-by version of a session (its year and its version text such as
// "2020.11") comes from Pro Tools 2020.11 or later, the first with the dark theme.
bool saved_by_has_dark_theme(int32_t year, const std::string& version);
// True when clip colours follow the dark theme: chosen dark, or auto on a session saved
// with the dark theme available.
bool uses_dark_palette(int32_t pt_theme, bool session_has_dark_theme);

// The colour of one clip with a palette index of its own (-2 means none).
struct ClipColor {
    uint32_t word = 0;  // colour word to write when `rule` is 1, 2 or 3
    int32_t rule = 0;   // 0 no colour of its own; 1, 2, 3 as pt_color; 9 colour left to REAPER
};
// The classic clip colour of the index, replaced by the untinted dark palette colour when
// the run follows the dark theme.
ClipColor clip_color(int32_t index, bool dark_palette_used, int32_t& dark_measured,
                     int32_t& dark_derived);
