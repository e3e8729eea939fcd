#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1251.h"
#include "platform/Failure.h"

namespace platform {

namespace {

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

std::optional<QString> asUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// Calls `f(folderFd, name)` for each entry of a folder but "." and ".." until it returns
// false; false when it is no folder or cannot be read.
template <class F>
bool forEachEntry(const QByteArray& folder, F&& f) {
    // The folder is empty when nativePath() looks up the first component of a relative path; that
    // means the current folder.
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // The view points into the buffer of readdir(), so a callback that keeps the name must
        // copy it. The descriptor lets it examine the entry without building a path.
        if (!f(::dirfd(dir), QByteArrayView(name.data(), static_cast<qsizetype>(name.size())))) {
            break;
        }
    }
    ::closedir(dir);
    return true;
}

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

[[noreturn]] void refuseName(const QString& name) {
    throw NameRefused(QStringLiteral("Имя «%1» не может быть именем файла или папки: "
                                     "ничего не прочитано и не записано.")
                          .arg(name));
}

// The one test of the listing and of isPlainFile, so that the two never disagree.
bool isPlain(QStringView name, const struct stat& st) {
    return S_ISREG(st.st_mode) && !isHiddenName(name);
}

// 0 when the descriptor is a regular file, now set to blocking reads; else the errno value.
int readyToRead(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return errno;
    }
    if (S_ISDIR(st.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(st.st_mode)) {
        return ENOENT;  // a FIFO, socket or device counts as no file
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return errno;
    }
    return 0;
}

}  // namespace

bool isDataName(const QString& name) {
    return name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

void checkDataName(const QString& name) {
    if (!isDataName(name)) {
        refuseName(name);
    }
}

void checkTypedName(const QString& name) {
    if (name.isEmpty()) {
        refuseName(name);
    }
    checkDataName(name);
}

Path& Path::fixed(QStringView windowsRelative) {
    for (const auto part : windowsRelative.split(u'\\', Qt::SkipEmptyParts)) {
        append(part.toString());
    }
    return *this;
}

Path& Path::name(const QString& dataName) {
    checkDataName(dataName);
    if (!dataName.isEmpty()) {
        append(dataName);
    }
    return *this;
}

void Path::append(const QString& component) {
    // Take the existing entry that matches without regard to case, the exact spelling first;
    // a component that does not exist yet keeps the case it is written in.
    QString chosen = component;
    struct stat st {};
    // lstat() does not follow links, so a link whose target is missing still counts as an existing
    // entry.
    if (::lstat(nativePath(joined(path_, component)).constData(), &st) != 0) {
        QStringList matches;
        forEachEntry(nativePath(path_), [&](int, QByteArrayView raw) {
            QString entry = decodeName(raw);
            if (entry.compare(component, Qt::CaseInsensitive) == 0) {
                matches.append(std::move(entry));
            }
            return true;
        });
        if (!matches.isEmpty()) {
            // readdir() gives no fixed order; sorting makes the choice repeatable. For "BASE.TXT"
            // with "base.txt" and "Base.txt" on disk, "Base.txt" is taken, as capitals sort first.
            std::sort(matches.begin(), matches.end());
            chosen = matches.front();
        }
    }
    path_ = joined(path_, chosen);
}

bool isHiddenName(QStringView name) {
    return name.startsWith(u'.') || name.startsWith(u"~$") ||
           name.compare(u"Thumbs.db", Qt::CaseInsensitive) == 0 ||
           name.compare(u"desktop.ini", Qt::CaseInsensitive) == 0;
}

bool isPlainFile(const QString& path) {
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0 &&
           isPlain(QFileInfo(path).fileName(), st);
}

bool listingLess(const QString& a, const QString& b) {
    const QString ua = a.toUpper();
    const QString ub = b.toUpper();
    // Compared character by character, so "10.xls" comes before "2.xls". Names that differ only in
    // case fall through to the exact comparison, which keeps the order definite.
    if (ua != ub) {
        return ua < ub;
    }
    return a < b;
}

QStringList listPlainFiles(const QString& folder) {
    QStringList names;
    const bool listed = forEachEntry(nativePath(folder), [&](int dir, QByteArrayView raw) {
        QString name = decodeName(raw);
        struct stat st {};
        if (::fstatat(dir, raw.toByteArray().constData(), &st, 0) == 0 && isPlain(name, st)) {
            names.append(std::move(name));
        }
        return true;
    });
    if (!listed) {
        throw ExternalFailure(
            QStringLiteral("Папка не найдена: %1").arg(QDir::toNativeSeparators(folder)));
    }
    std::sort(names.begin(), names.end(), listingLess);
    return names;
}

QString drivePath(QStringView windowsPath, const QString& driveC) {
    const bool onDriveC = windowsPath.size() >= 3 && windowsPath[0].toUpper() == u'C' &&
                          windowsPath[1] == u':' && windowsPath[2] == u'\\';
    if (!onDriveC) {
        throw ExternalFailure(
            QStringLiteral("Путь %1 не найден: здесь известен только диск C.").arg(windowsPath));
    }
    // Drops the three characters "c:\": with "/home/u" as drive C, "c:\drn119.txt" becomes
    // "/home/u/drn119.txt", or an existing entry that differs only in case.
    return Path(driveC).fixed(windowsPath.mid(3));
}

QString decodeName(QByteArrayView bytes) {
    if (auto text = asUtf8(bytes)) {
        return *std::move(text);
    }
    return cp1251::decode(bytes);
}

QByteArray nativePath(const QString& path) {
    QByteArray direct = QFile::encodeName(path);
    struct stat st {};
    // The usual case ends here: the path is plain ASCII or exists under its direct encoding.
    // Otherwise it is rebuilt one component at a time, as UTF-8 and Windows-1251 names can be
    // mixed along it.
    if (isAscii(path) || ::lstat(direct.constData(), &st) == 0) {
        return direct;
    }
    // A name decoded from Windows-1251 never is ASCII, and its UTF-8 form names no entry.
    QByteArray out;
    const auto parts = QStringView(path).split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += '/';
        }
        const QByteArray utf8 = parts[i].toUtf8();
        if (isAscii(parts[i]) || ::lstat((out + utf8).constData(), &st) == 0) {
            out += utf8;
            continue;
        }
        std::optional<QByteArray> found;
        forEachEntry(out, [&](int, QByteArrayView raw) {
            // Entries that are valid UTF-8 are skipped because decodeName() would not have shown
            // them as Windows-1251. An entry of the single byte 0xC0 is found for "А".
            if (!asUtf8(raw) && cp1251::decode(raw) == parts[i]) {
                found = raw.toByteArray();
                return false;
            }
            return true;
        });
        // Without a match the component stays UTF-8, so a file about to be created gets a UTF-8
        // name.
        out += found.value_or(utf8);
    }
    return out;
}

bool openForReading(QFile& file, const QString& path, int* error, QIODevice::OpenMode mode) {
    // Non-blocking, so that a FIFO with no writer cannot hold the open; what was opened is then
    // told by its descriptor, with no gap between the look and the open.
    const int fd =
        ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    int failed = fd < 0 ? errno : readyToRead(fd);
    // A socket, or a device node with no device behind it, cannot be opened at all: no file
    // either.
    if (failed == ENXIO) {
        failed = ENOENT;
    }
    if (failed == 0 && file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return true;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    if (error != nullptr) {
        *error = failed != 0 ? failed : EIO;
    }
    return false;
}

}  // namespace platform
