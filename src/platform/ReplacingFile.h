#pragma once
// A file written whole and put in place only when complete: the bytes go to a temporary file
// in the file's own folder, which is synced and then renamed over the file's name (a symbolic
// link standing there is replaced, not followed), and the folder is synced after the rename.
// Until commit() the earlier file stays byte for byte; a failure, or a writer dropped without
// commit(), removes the temporary file. Nothing is ever written outside the file's folder.
//
// The temporary file has no name while it is written where the file system offers unnamed
// files (O_TMPFILE), so a killed program leaves nothing behind; elsewhere it is the hidden
// ".<name>.part-XXXXXX", and the next writer of the same name removes those that an
// interrupted writer left (never one that a running writer holds locked). A name too long
// for that within the folder's limit gets ".<its start>~<hash of the name>.part~XXXXXX".
#include <QByteArrayView>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace platform {

// The calls through which the writer reaches the file system; an empty one is the system's
// own. A test sets one to make the file system fail.
struct FileCalls {
    // open(folder, O_TMPFILE | flags, mode): an unnamed file in the folder, or -1 with errno.
    std::function<int(const char* folder, int flags, mode_t mode)> openUnnamed;
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fdatasync;
};

class ReplacingFile {
public:
    // Opens the temporary file beside `path`. A missing folder, or one that refuses a new
    // file, is an ExternalFailure naming it. `note` ends every failure message that leaves
    // the earlier file in place (what the failure means for the user, "База не сохранена.",
    // say).
    explicit ReplacingFile(QString path, QString note = {}, FileCalls calls = {});
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless commit() has put it in place.
    ~ReplacingFile();

    void write(QByteArrayView bytes);
    // Syncs the new file, renames it over the final name and syncs the folder. A failure
    // before the rename is an ExternalFailure naming the file, which leaves the earlier file
    // as it was; a failure to sync the folder after it says that the new file is in place.
    void commit();

    const QString& path() const { return path_; }

private:
    [[noreturn]] void fail(const QString& what, int error);
    void openNamed(mode_t mode);
    void giveName();
    void discard() noexcept;

    QString path_;
    QString note_;
    FileCalls calls_;
    QByteArray native_;    // the final path, in the file system's bytes
    QByteArray stem_;      // the temporary file's name but for its random letters
    QByteArray tempName_;  // the temporary file's path, empty while it has none
    int fd_ = -1;
    bool committed_ = false;
};

// Writes `bytes` as the whole new content of `path`, through a ReplacingFile.
void replaceFile(const QString& path, QByteArrayView bytes, const QString& note = {},
                 FileCalls calls = {});

}  // namespace platform
