#include "platform/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Failure.h"

namespace platform {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The temporary name: hidden (a leading "."), so that no folder listing of the program shows
// it, and marked with the final name so that it is told apart from other files.
QByteArray temporaryTemplate(const QString& path) {
    const QFileInfo info(path);
    return QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part-XXXXXX"));
}

// The new file keeps the mode of the regular file it replaces; a new name gets the mode that
// the user's umask leaves of read and write for everyone.
mode_t modeFor(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        return st.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(QString path, QString note)
    : path_(std::move(path)), note_(std::move(note)) {
    const QString folder = QFileInfo(path_).path();
    if (!QFileInfo(folder).isDir()) {
        throw ExternalFailure(
            (QStringLiteral("Папка не найдена: %1.").arg(shown(folder)) + u' ' + note_).trimmed());
    }
    tempName_ = temporaryTemplate(path_);
    fd_ = ::mkostemp(tempName_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        tempName_.clear();
        fail(QStringLiteral("Не удалось создать файл %1"), errno);
    }
    if (::fchmod(fd_, modeFor(QFile::encodeName(path_))) != 0) {
        fail(QStringLiteral("Не удалось создать файл %1"), errno);
    }
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) {
        discard();
    }
}

void ReplacingFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(QStringLiteral("Не удалось записать файл %1"), errno);
        }
        data += n;
        left -= n;
    }
}

void ReplacingFile::commit() {
    if (::fdatasync(fd_) != 0) {
        fail(QStringLiteral("Не удалось записать файл %1"), errno);
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        fail(QStringLiteral("Не удалось записать файл %1"), errno);
    }
    // rename() replaces the directory entry itself, so a link standing at the name goes and
    // its target stays untouched.
    if (::rename(tempName_.constData(), QFile::encodeName(path_).constData()) != 0) {
        fail(QStringLiteral("Не удалось заменить файл %1"), errno);
    }
    committed_ = true;
    // The rename is only durable once the folder is synced; a failure here cannot take the new
    // file back, so it is reported as such.
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).path());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = dir < 0 ? errno : (::fsync(dir) != 0 ? errno : 0);
    if (dir >= 0) {
        ::close(dir);
    }
    if (error != 0 && error != EINVAL) {
        fail(QStringLiteral("Файл %1 записан, но не закреплён на диске"), error);
    }
}

void ReplacingFile::fail(const QString& what, int error) {
    discard();
    QString message = what.arg(shown(path_)) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    if (!note_.isEmpty()) {
        message += QStringLiteral(". ") + note_;
    } else {
        message += u'.';
    }
    throw ExternalFailure(message);
}

void ReplacingFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
    if (!committed_ && !tempName_.isEmpty()) {
        ::unlink(tempName_.constData());
        tempName_.clear();
    }
}

void replaceFile(const QString& path, QByteArrayView bytes, const QString& note) {
    ReplacingFile file(path, note);
    file.write(bytes);
    file.commit();
}

}  // namespace platform
