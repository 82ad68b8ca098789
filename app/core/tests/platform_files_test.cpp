// The file layer's copies, free space and home folder, checked against what the system itself
// answers. Built for Linux and for Windows (run under Wine), so each system's own calls are the
// ones under test.
#include "platform.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <list>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace vadodo;

namespace {

struct TempDir : vadodo_test::TempDir {
    TempDir() : vadodo_test::TempDir("vadodo-files") {}
};

constexpr long long MiB = 1048576;

// Deterministic bytes, so a chunk copied twice or out of place shows up.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
    return s;
}

std::string bytes_of(const std::string& path) {
    std::string out;
    return read_text_file(path, out) ? out : std::string("<unreadable>");
}

// A folder below `base` whose path is at least n bytes long, made level by level.
std::string deep_folder(FileOps& ops, const std::string& base, std::size_t n) {
    std::string path = base;
    while (path.size() < n) path += "/" + std::string(60, 'd');
    EXPECT_TRUE(ops.mkdir_p(path)) << path;
    return path;
}

#ifdef _WIN32
std::wstring wide(const std::string& s) {
    std::wstring w(s.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(),
                                      static_cast<int>(w.size()));
    w.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return w;
}

std::string utf8(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(s.size() - 1);
    return s;
}
#endif

struct LastTotal : CopySink {
    long long done = -1;
    void copied(long long d, long long) override { done = d; }
};

// What the system says is free for this user on the volume holding `folder`, asked directly.
long long system_free_space(const std::string& folder) {
#ifdef _WIN32
    const std::wstring w = wide(folder);
    ULARGE_INTEGER avail;
    if (!GetDiskFreeSpaceExW(w.c_str(), &avail, nullptr, nullptr)) return -1;
    return static_cast<long long>(avail.QuadPart);
#else
    std::error_code ec;
    const auto space = std::filesystem::space(folder, ec);
    return ec ? -1 : static_cast<long long>(space.available);
#endif
}

// One environment variable, set (UTF-8) or removed, through the C library the code reads.
std::optional<std::string> get_env(const char* name) {
#ifdef _WIN32
    const wchar_t* v = _wgetenv(wide(name).c_str());
    if (!v) return std::nullopt;
    return utf8(v);
#else
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
#endif
}

void set_env(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // "NAME=" removes the variable; the C library may keep the string itself.
    static std::list<std::wstring> kept;
    kept.push_back(wide(std::string(name) + "=" + value.value_or("")));
    ASSERT_EQ(_wputenv(kept.back().c_str()), 0) << name;
#else
    if (value) {
        ASSERT_EQ(::setenv(name, value->c_str(), 1), 0) << name;
    } else {
        ASSERT_EQ(::unsetenv(name), 0) << name;
    }
#endif
}

}  // namespace

// A copy makes a new file byte for byte, whole or in chunks; what cannot become a plain copy at
// the name (a folder there, the source's own name, a source that is not there) is refused with
// everything left as it was.
TEST(FileCopies, ByteForByteOrRefusedWithNothingChanged) {
    enum class There { nothing, file, folder, source };
    struct Case {
        const char* what;
        const char* name;  // the target's name in its folder
        There there;
        bool deep;            // in a folder whose path is past 240 bytes
        bool missing_source;
        bool copies;
    };
    const Case cases[] = {
        {"a new name", "take.wav", There::nothing, false, false, true},
        {"a plain file at the name is replaced", "take.wav", There::file, false, false, true},
        {"a folder at the name is refused", "take.wav", There::folder, false, false, false},
        {"the source's own name is refused", "source.wav", There::source, false, false, false},
        {"a source that is not there", "take.wav", There::nothing, false, true, false},
        {"a name outside the ANSI code page", "S\xc3\xa9" "ance \xce\xa9 \xd0\x9a\xd0\xb8\xd0\xba "
                                              "\xe9\xbc\x93 \xf0\x9f\xa5\x81.wav",
         There::nothing, false, false, true},
        {"a folder past 240 bytes", "take.wav", There::file, true, false, true},
    };
    const std::string data = pattern(MiB + 3000);  // more than one chunk of the chunked copy
    for (const Case& c : cases) {
        for (const bool chunked : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (chunked ? ", chunked copy" : ", whole-file copy"));
            TempDir t;
            ASSERT_FALSE(t.path().empty());
            RealFileOps ops;
            const std::string source = t.file("source.wav");
            if (!c.missing_source) {
                ASSERT_TRUE(write_text_file_atomic(source, data));
            }
            const std::string folder = c.deep ? deep_folder(ops, t.file("Audio Files"), 240) : t.path();
            const std::string target = folder + "/" + c.name;
            const std::string inside = target + "/kept.txt";
            if (c.there == There::file) {
                ASSERT_TRUE(write_text_file_atomic(target, "older, shorter"));
            }
            if (c.there == There::folder) {
                ASSERT_TRUE(ops.mkdir_p(target));
                ASSERT_TRUE(write_text_file_atomic(inside, "inside"));
            }
            LastTotal sink;
            const bool copied = chunked ? ops.copy_file_progress(source, target, &sink, 10, 0)
                                        : ops.copy_file(source, target);
            EXPECT_EQ(copied, c.copies);
            if (!c.missing_source) {
                EXPECT_TRUE(bytes_of(source) == data) << "the source changed";
            }
            if (c.copies) {
                EXPECT_TRUE(bytes_of(target) == data) << "the copy differs";
                if (chunked) {
                    EXPECT_EQ(sink.done, 10 + static_cast<long long>(data.size()));
                }
            }
            if (c.there == There::folder) {
                EXPECT_EQ(what_is_at(target), NameIs::folder);
                EXPECT_EQ(bytes_of(inside), "inside");
            }
            if (c.missing_source) {
                EXPECT_EQ(what_is_at(target), NameIs::nothing);
            }
        }
    }
}

// Free space is what the system gives this user on the folder's volume, for any folder the
// library may name; a folder that is not there has none to tell (-1).
TEST(FreeSpace, TheSystemsAnswerForTheFolder) {
    TempDir t;
    ASSERT_FALSE(t.path().empty());
    RealFileOps ops;
    struct Case {
        const char* what;
        std::string folder;
        bool there;
    };
    const Case cases[] = {
        {"the folder itself", t.path(), true},
        {"a folder past 240 bytes", deep_folder(ops, t.file("Projects"), 240), true},
        {"a name outside the ANSI code page",
         t.file("\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82 \xe9\x8c\xb2\xe9\x9f\xb3 \xf0\x9f\x8e\x9a"), true},
        {"a folder that is not there", t.file("missing/folder"), false},
    };
    ASSERT_TRUE(ops.mkdir_p(cases[2].folder));
    // Others may write to the volume between the calls: the answer lies between the system's
    // answers just before and just after, give or take what a busy machine writes meanwhile.
    constexpr long long slack = 64 * MiB;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long long before = system_free_space(t.path());
        const long long got = ops.free_space(c.folder);
        const long long after = system_free_space(t.path());
        if (!c.there) {
            EXPECT_EQ(got, -1);
            continue;
        }
        ASSERT_GT(before, 0);
        EXPECT_GT(got, 0);
        EXPECT_GE(got, std::min(before, after) - slack);
        EXPECT_LE(got, std::max(before, after) + slack);
    }
}

// The home folder is HOME when it is set, else USERPROFILE, else nothing; on Windows in the
// library's "/" separators. The environment is put back as it was.
TEST(Environment, HomeFallsBackToTheUserProfile) {
    struct Case {
        const char* what;
        std::optional<std::string> home, profile;
        const char* windows;    // what Windows gives
        const char* elsewhere;  // what other systems give
    };
    const Case cases[] = {
        {"HOME set", std::string("C:\\Users\\Tester\\home"), std::string("C:\\Users\\Tester"),
         "C:/Users/Tester/home", "C:\\Users\\Tester\\home"},
        {"only HOME", std::string("/home/tester"), std::nullopt, "/home/tester", "/home/tester"},
        {"no HOME: the user profile", std::nullopt, std::string("C:\\Users\\\xc5\x81ukasz \xc3\x96zt\xc3\xbcrk"),
         "C:/Users/\xc5\x81ukasz \xc3\x96zt\xc3\xbcrk", "C:\\Users\\\xc5\x81ukasz \xc3\x96zt\xc3\xbcrk"},
        {"neither", std::nullopt, std::nullopt, "", ""},
    };
    const std::optional<std::string> home = get_env("HOME"), profile = get_env("USERPROFILE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_env("HOME", c.home);
        set_env("USERPROFILE", c.profile);
        EXPECT_EQ(env_home(), running_on_windows() ? c.windows : c.elsewhere);
    }
    set_env("HOME", home);
    set_env("USERPROFILE", profile);
    EXPECT_EQ(get_env("HOME"), home);
    EXPECT_EQ(get_env("USERPROFILE"), profile);
}
