/*
 * Wraps the conversion's usage body in a JSON object with the converter's version and result, then
 * writes it as one file.
 */
#include "cli/usage_envelope.h"

#include "util/version.h"
#include "phases/text_file_output.h"
#include "util/json.h"

// Has no outer braces: usage_envelope puts it after the result member and closes the object
// itself, so a body passed in must have the same form.
const char* const kEmptyUsageBody =
    "\"session\":{},\"plugins\":[],\"not_converted\":[],\"warnings\":[]";

std::string usage_envelope(int code, const std::string& body) {
    std::string text = "{\"schema\":\"vantrel-usage 1\",\"converter\":";
    text += json_quote(kSesquinVersion);
    text += ",\"build\":";
    text += std::to_string(kSesquinBuild);
    text += ",\"result\":\"";
    // Any code other than 0 reads as failed.
    text += code == 0 ? "converted" : "failed";
    text += "\",";
    text += body.empty() ? std::string(kEmptyUsageBody) : body;
    text += "}\n";
    return text;
}

bool write_usage_file(const std::string& path, int code, const std::string& body,
                      std::string* failure) {
    // A summary that cannot be written whole is never left cut short.
    int error = 0;
    if (write_text_file(path, usage_envelope(code, body), &error) == TextFileWrite::written)
        return true;
    if (failure) *failure = text_file_failure(path, error);
    return false;
}
