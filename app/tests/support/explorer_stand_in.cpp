// Stands in for explorer.exe in the tests under Wine: put beside vantrel.exe under that name, it
// is what the program starts to open or show a folder. It appends its whole command line, in
// UTF-8, as one line to the file VANTREL_TEST_EXPLORER_LOG names, and ends; 1 when there is
// no such file to write.
#include <windows.h>

#include <string>

int wmain() {
    wchar_t log[4096];
    const DWORD n = GetEnvironmentVariableW(L"VANTREL_TEST_EXPLORER_LOG", log, 4096);
    if (n == 0 || n >= 4096) return 1;
    const wchar_t* line = GetCommandLineW();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 1 ? bytes - 1 : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, line, -1, &text[0], bytes, nullptr, nullptr);
    text += '\n';
    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size() ? 0 : 1;
}
