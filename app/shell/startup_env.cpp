#include "shell/startup_env.h"

#include <QByteArray>
#include <QtGlobal>

#include <string>

#include "appstate.h"
#include "platform.h"

namespace startup_env {

void prepare() {
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", QByteArrayLiteral("basic"));
    if (qEnvironmentVariableIsSet("VANTREL_TEXT_SCALE")) {
        qunsetenv("QT_SCALE_FACTOR");
        qunsetenv("VANTREL_TEXT_SCALE");
    }
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return;
    const std::string dir = vadodo::app_data_dir(vadodo::env_appdata(), vadodo::running_on_windows(),
                                                 vadodo::running_on_macos(), "vantrel");
    std::string text;
    if (!vadodo::read_text_file(dir + "/vantrel.cfg", text)) return;
    const std::string scale = vadodo::Config::parse(text).get("ui.text_scale", "100");
    const char* factor = scale == "125" ? "1.25" : scale == "150" ? "1.5" : nullptr;
    if (!factor) return;
    qputenv("QT_SCALE_FACTOR", QByteArray(factor));
    qputenv("VANTREL_TEXT_SCALE", QByteArrayLiteral("1"));
}

}  // namespace startup_env
