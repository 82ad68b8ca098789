/*
 * Wraps the JSON members a run has built in the fixed envelope and writes the result as one file.
 * The body goes in as it is, so it must already be valid JSON members without outer braces.
 */
#include "front/usage_envelope.h"

#include <cstdio>

#include "front/version.h"
#include "util/json.h"

const char* const kEmptyUsageBody =
    "\"session\":{},\"plugins\":[],\"not_converted\":[],\"warnings\":[]";

std::string usage_envelope(int code, const std::string& body) {
    std::string text = "{\"schema\":\"vantrel-usage 1\",\"converter\":";
    text += json_quote(kSesquinVersion);
    text += ",\"build\":";
    text += std::to_string(kSesquinBuild);
    text += ",\"result\":\"";
    text += code == 0 ? "converted" : "failed";
    text += "\",";
    text += body.empty() ? std::string(kEmptyUsageBody) : body;
    text += "}\n";
    return text;
}

bool write_usage_file(const std::string& path, int code, const std::string& body) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::string text = usage_envelope(code, body);
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs even after a short write, and a failed last flush counts too.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}
