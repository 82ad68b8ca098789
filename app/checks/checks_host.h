// What the background checks read outside themselves, apart from their own header so the one
// that implements it does not see the checks' insides.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class ChecksHost {
public:
    // The converter's program as the search finds it now; "" when there is none.
    virtual QString checkProgram() = 0;
    // Whether the converter's help text is of its file as it is now. When it is not, it is
    // looked up again without waiting, and Checks::converterAnswered follows the answer.
    virtual bool checkProgramKnown() = 0;
    // The converter's help text as last looked up: the flags it lists.
    virtual std::string checkProgramHelp() = 0;
    // The folder a session's audio was copied into for a run; "" when there is none.
    virtual std::string copiedAudioDir(const std::string& sessionPath) const = 0;
    // Whether the queue list shows the row now: such rows are checked first.
    virtual bool rowInView(int row) const = 0;
    // Whether the user marked the row: marked rows are the ones whose reports are saved.
    virtual bool rowMarked(int row) const = 0;
    // The folders of the rows failed as write-protected tested again beside the interface;
    // `freed` is handed the rows that may now be written, once the test answers.
    virtual void testWriteProtectedAgain(std::function<void(const std::vector<int>&)> freed) = 0;

protected:
    ~ChecksHost() = default;
};
