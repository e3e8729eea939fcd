#include "platform/ReplacingFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Failure.h"
#include "platform/Files.h"

namespace platform {

namespace {

constexpr QByteArrayView kPart = ".part-";
// The mark of the shorter form: no name of the usual form has it at this place, so the two
// forms never stand for each other's files.
constexpr QByteArrayView kShortPart = ".part~";
constexpr int kRandomLength = 6;
constexpr int kHashLength = 16;
constexpr long kDefaultNameMax = 255;
constexpr char kRandomChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The longest name, in bytes, that the folder's file system takes.
long nameMaxOf(const QByteArray& folder) {
    const long max = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return max > 0 ? max : kDefaultNameMax;
}

// The temporary name without its random letters: hidden (a leading "."), so that no folder
// listing of the program shows it, and marked with the final name so that it is told apart
// from other files. A name too long for that keeps its start, cut before a UTF-8 character,
// and a hash of the whole name, so that a leftover is still known to be this name's.
QByteArray temporaryStem(const QByteArray& finalName, long nameMax) {
    const qsizetype usual = 1 + finalName.size() + kPart.size() + kRandomLength;
    if (usual <= nameMax) {
        return '.' + finalName + kPart.toByteArray();
    }
    const qsizetype room = nameMax - (1 + 1 + kHashLength + kShortPart.size() + kRandomLength);
    qsizetype cut = std::max<qsizetype>(room, 0);
    // Backs off over at most the three continuation bytes of a UTF-8 character; a
    // Windows-1251 name may lose a few bytes more, the same ones every time.
    for (int back = 0;
         back < 3 && cut > 0 && (static_cast<unsigned char>(finalName[cut]) & 0xC0) == 0x80;
         ++back) {
        --cut;
    }
    const QByteArray hash =
        QCryptographicHash::hash(finalName, QCryptographicHash::Sha256).toHex().left(kHashLength);
    return '.' + finalName.left(cut) + '~' + hash + kShortPart.toByteArray();
}

QByteArray temporaryName(const QByteArray& folder, const QByteArray& stem) {
    unsigned char random[kRandomLength] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without random bytes the names still differ by time and process; a name that is
        // taken is only tried again.
        const auto seed = static_cast<std::uint64_t>(
                              std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          (static_cast<std::uint64_t>(::getpid()) << 40);
        for (int i = 0; i < kRandomLength; ++i) {
            random[i] = static_cast<unsigned char>(seed >> (6 * i));
        }
    }
    QByteArray name = folder + '/' + stem;
    for (const unsigned char r : random) {
        name += kRandomChars[r % (sizeof kRandomChars - 1)];
    }
    return name;
}

bool isTemporaryOf(QByteArrayView entry, const QByteArray& stem) {
    if (entry.size() != stem.size() + kRandomLength || !entry.startsWith(stem)) {
        return false;
    }
    for (const char c : entry.sliced(stem.size())) {
        if (std::strchr(kRandomChars, c) == nullptr) {
            return false;
        }
    }
    return true;
}

// Removes from `folder` the temporary files of one final name that an interrupted writer
// left: a regular file named `stem` and random letters that no running writer holds locked.
void removeLeftovers(const QByteArray& folder, const QByteArray& stem) {
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, stem)) {
            continue;
        }
        const int fd = ::openat(::dirfd(dir), entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// The mode of the regular file that the new one replaces; a new name gets what the user's
// umask leaves of read and write for everyone, as open() gives it.
std::optional<mode_t> modeOf(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        return st.st_mode & 07777;
    }
    return std::nullopt;
}

}  // namespace

ReplacingFile::ReplacingFile(QString path, QString note, FileCalls calls)
    : path_(std::move(path)), note_(std::move(note)), calls_(std::move(calls)) {
    native_ = nativePath(path_);
    const QByteArray folder = folderOf(native_);
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        throw ExternalFailure(
            (QStringLiteral("Папка не найдена: %1.").arg(shown(QFileInfo(path_).path())) + u' ' +
             note_)
                .trimmed());
    }
    stem_ = temporaryStem(nameOf(native_), nameMaxOf(folder));
    const std::optional<mode_t> mode = modeOf(native_);
    constexpr int kFlags = O_WRONLY | O_CLOEXEC;
    fd_ = calls_.openUnnamed ? calls_.openUnnamed(folder.constData(), kFlags, 0666)
                             : ::open(folder.constData(), O_TMPFILE | kFlags, 0666);
    if (fd_ < 0) {
        // No unnamed files here (FAT, NTFS through FUSE, many network shares): a named one.
        openNamed(0666);
    }
    // Held until the file is closed, so that another writer's clean-up leaves it alone.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    // FAT refuses to change modes (EPERM): the new file then keeps the mode it was created
    // with, which is no reason to refuse the save.
    if (mode) {
        ::fchmod(fd_, *mode);
    }
    removeLeftovers(folder, stem_);
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) {
        discard();
    }
}

void ReplacingFile::openNamed(mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = temporaryName(folderOf(native_), stem_);
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            tempName_ = std::move(name);
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    fail(QStringLiteral("Не удалось создать файл %1"), errno);
}

void ReplacingFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const auto size = static_cast<size_t>(left);
        const ssize_t n = calls_.write ? calls_.write(fd_, data, size) : ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(QStringLiteral("Не удалось записать файл %1"), n == 0 ? ENOSPC : errno);
        }
        data += n;
        left -= n;
    }
}

// An unnamed file gets a temporary name once it is complete: link() cannot replace the
// final name, rename() can.
void ReplacingFile::giveName() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = temporaryName(folderOf(native_), stem_);
        int linked = ::linkat(fd_, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH);
        if (linked != 0 && errno != EEXIST) {
            // Linking by descriptor needs a privilege; the descriptor's /proc entry does not.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
            linked =
                ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
        }
        if (linked == 0) {
            tempName_ = std::move(name);
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    fail(QStringLiteral("Не удалось записать файл %1"), errno);
}

void ReplacingFile::commit() {
    if (fd_ < 0 || committed_) {
        fail(QStringLiteral("Не удалось записать файл %1"), EBADF);
    }
    if ((calls_.fdatasync ? calls_.fdatasync(fd_) : ::fdatasync(fd_)) != 0) {
        fail(QStringLiteral("Не удалось записать файл %1"), errno);
    }
    if (tempName_.isEmpty()) {
        giveName();
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        fail(QStringLiteral("Не удалось записать файл %1"), errno);
    }
    // rename() replaces the directory entry itself, so a link standing at the name goes and
    // its target stays untouched.
    if (::rename(tempName_.constData(), native_.constData()) != 0) {
        fail(QStringLiteral("Не удалось заменить файл %1"), errno);
    }
    committed_ = true;
    // The rename is only durable once the folder is synced; a failure here cannot take the new
    // file back, so it is reported as such.
    const int dir = ::open(folderOf(native_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = dir < 0 ? errno : (::fsync(dir) != 0 ? errno : 0);
    if (dir >= 0) {
        ::close(dir);
    }
    if (error != 0 && error != EINVAL) {
        throw ExternalFailure(QStringLiteral("Файл %1 записан, но не закреплён на диске: %2.")
                                  .arg(shown(path_), QString::fromLocal8Bit(std::strerror(error))));
    }
}

void ReplacingFile::fail(const QString& what, int error) {
    discard();
    QString message = what.arg(shown(path_)) + QStringLiteral(": ") +
                      QString::fromLocal8Bit(std::strerror(error));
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

void replaceFile(const QString& path, QByteArrayView bytes, const QString& note, FileCalls calls) {
    ReplacingFile file(path, note, std::move(calls));
    file.write(bytes);
    file.commit();
}

}  // namespace platform
