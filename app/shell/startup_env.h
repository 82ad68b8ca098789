// The process environment prepared before the application object exists.
#pragma once

namespace startup_env {

// QSG_RENDER_LOOP becomes "basic" unless set; a text scale inherited from an earlier copy of
// the application (VANTREL_TEXT_SCALE set) is dropped; then, unless the user set
// QT_SCALE_FACTOR, the saved text size ("125" or "150" in ui.text_scale) sets it.
void prepare();

}  // namespace startup_env
