// A fresh, empty temporary folder for the core library's tests, removed with everything in it
// when the object goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace vadodo_test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "vadodo-test") {
#ifdef _WIN32
        // No mkdtemp here: a random name, made only if nothing is there yet.
        std::random_device random;
        std::error_code ec;
        for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
            const std::filesystem::path p =
                std::filesystem::temp_directory_path(ec) / (prefix + "-" + std::to_string(random()));
            if (std::filesystem::create_directory(p, ec)) path_ = p.generic_string();
        }
#else
        std::string tmpl =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        const char* made = ::mkdtemp(buf.data());
        path_ = made ? made : "";
#endif
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace vadodo_test
