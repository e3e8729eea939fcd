#pragma once
// A file written whole and put in place only when complete: the bytes go to a temporary file
// in the file's own folder, which is synced and then renamed over the file's name (a symbolic
// link standing there is replaced, not followed), and the folder is synced after the rename.
// Until commit() the earlier file stays byte for byte; a failure, or a writer dropped without
// commit(), removes the temporary file. Nothing is ever written outside the file's folder.
#include <QByteArrayView>
#include <QString>

namespace platform {

class ReplacingFile {
public:
    // Opens the temporary file beside `path`. A missing folder, or one that refuses a new
    // file, is an ExternalFailure naming it. `note` ends every failure message (what the
    // failure means for the user, "База не сохранена.", say).
    explicit ReplacingFile(QString path, QString note = {});
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless commit() has put it in place.
    ~ReplacingFile();

    void write(QByteArrayView bytes);
    // Syncs the new file, renames it over the final name and syncs the folder. Any failure is
    // an ExternalFailure naming the file; the earlier file is then left as it was.
    void commit();

    const QString& path() const { return path_; }

private:
    [[noreturn]] void fail(const QString& what, int error);
    void discard() noexcept;

    QString path_;
    QString note_;
    QByteArray tempName_;  // the temporary file's path, in the file system's bytes
    int fd_ = -1;
    bool committed_ = false;
};

// Writes `bytes` as the whole new content of `path`, through a ReplacingFile.
void replaceFile(const QString& path, QByteArrayView bytes, const QString& note = {});

}  // namespace platform
