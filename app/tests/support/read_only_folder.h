// A folder nobody may write into while the object lives, the super-user included: for the
// super-user a read-only bind mount of the folder on itself (or, where mounting is refused,
// the immutable attribute), for anyone else the owner's write permission taken away. All of it
// is undone when the object goes.
#pragma once

#include <QString>

namespace vantrel_test {

class ReadOnlyFolder {
public:
    // `dir` must exist.
    explicit ReadOnlyFolder(const QString& dir);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // True when a file can no longer be made in the folder.
    bool locked() const;
    // How it was locked ("bind mount", "immutable attribute", "permissions"), or why it
    // could not be.
    QString how() const { return how_; }

private:
    enum class Way { none, mount, immutable, permissions };
    QString dir_;
    Way way_ = Way::none;
    QString how_;
};

}  // namespace vantrel_test
