#include "shell/startup_env.h"

#include <QByteArray>
#include <QtGlobal>

#include <string>

#include "appstate.h"
#include "common/data_files.h"
#include "platform/private_files.h"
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
    // Read as the settings read it a moment later: a plain file of this user's, no link, no
    // larger than the configuration's cap; anything else is left for the settings to set aside.
    const std::string path = dir + "/vantrel.cfg";
    std::string text;
    if (!vadodo::read_file_capped(path, text, data_files::kConfigMaxBytes, vadodo::Links::refuse).ok()) return;
    if (!private_files::not_own_file(QString::fromStdString(path)).isEmpty()) return;
    const std::string scale = vadodo::Config::parse(text).get("ui.text_scale", "100");
    const char* factor = scale == "125" ? "1.25" : scale == "150" ? "1.5" : nullptr;
    if (!factor) return;
    qputenv("QT_SCALE_FACTOR", QByteArray(factor));
    qputenv("VANTREL_TEXT_SCALE", QByteArrayLiteral("1"));
}

}  // namespace startup_env
