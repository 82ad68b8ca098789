// The rows at the head of a track block, gathered in a buffer of the writer's own and written to
// the project at once: its mixer rows, then its routing rows, where each went out on its own.
#pragma once

#include <cstddef>
#include <cstdio>

struct TrackRowsText {
    static constexpr size_t kRoom = 8192;
    char text[kRoom];
    char* at = text;

    // Where the next rows go, with `room` characters free there: what is gathered goes to `out`
    // first when they would not fit.
    char* room(std::FILE* out, size_t room) {
        if (static_cast<size_t>(text + kRoom - at) < room) write_to(out);
        return at;
    }
    // Writes what is gathered to `out` and starts again.
    void write_to(std::FILE* out) {
        if (at != text) std::fwrite(text, 1, static_cast<size_t>(at - text), out);
        at = text;
    }
};
