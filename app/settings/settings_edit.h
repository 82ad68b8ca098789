// One settings change as one undo step. The edit remembers the configuration text and the redo
// history when it opens; when it closes with the text unchanged, the undo step taken for it is
// dropped again and the redo history put back, so writing a setting's own value leaves no trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

template <class Snapshot>
struct SettingsEdit {
    std::string text;             // the configuration text when the edit opened
    std::vector<Snapshot> redo;   // the redo history at that moment
    std::uint32_t pushes = 0;     // undo steps recorded so far, when the edit opened
};

// Called before the undo step of the edit is taken.
template <class Snapshot>
void open_settings_edit(SettingsEdit<Snapshot>& edit, std::string text,
                        const std::vector<Snapshot>& redo, std::uint32_t pushes) {
    edit.text = std::move(text);
    edit.redo = redo;
    edit.pushes = pushes;
}

// Called after the change was made. True when the text did not change: then the step the edit
// took (if it took one) is off the undo history and the redo history is as it was.
template <class Snapshot>
bool close_settings_edit(SettingsEdit<Snapshot>& edit, const std::string& text,
                         std::vector<Snapshot>& undo, std::vector<Snapshot>& redo,
                         std::uint32_t pushes) {
    const bool unchanged = text == edit.text;
    if (unchanged) {
        if (pushes != edit.pushes && !undo.empty()) undo.pop_back();
        redo = std::move(edit.redo);
    }
    edit.redo.clear();
    edit.text.clear();
    return unchanged;
}
