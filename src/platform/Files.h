#pragma once
// Paths below the program's folder, written the Windows way ("\data\base\base.txt") and
// matched component by component without regard to case, as that file system does; names
// that come from data are joined only as single components.
//
// A file name whose bytes are not valid UTF-8 (unpacked from an archive made on a Windows
// machine) is shown decoded as Windows-1251, and every path holding such a name is opened by
// the bytes it stands under on disk: open files of these folders through nativePath() or
// openForReading(), never through QFile(path) alone.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>

class QFile;

namespace platform {

class Path {
public:
    explicit Path(QString base) : path_(std::move(base)) {}

    // Fixed components: "\data\info\" gives "data" and "info".
    Path& fixed(QStringView windowsRelative);
    // One component taken from data. ".", "..", or a name holding "/", "\" or NUL is refused
    // (NameRefused) before anything is read or written; an empty name adds nothing, as on the
    // desktop, so "\data\info\" + "" + "\" + "" + ".xls" is data/info/.xls.
    Path& name(const QString& dataName);

    const QString& str() const { return path_; }
    operator const QString&() const { return path_; }

private:
    void append(const QString& component);
    QString path_;
};

// Whether Path::name takes the name: the empty name does, adding nothing.
bool isDataName(const QString& name);
// Throws NameRefused when Path::name would refuse the name.
void checkDataName(const QString& name);
// A name the user types for a file of its own: refused as checkDataName does, and when empty.
void checkTypedName(const QString& name);

// A name that a Windows folder listing does not show: one beginning with ".", the "~$" owner
// file of a workbook open in the spreadsheet program, "Thumbs.db" and "desktop.ini".
bool isHiddenName(QStringView name);

// A regular file (or a link to one) whose name is not hidden; a FIFO, socket or device is none.
bool isPlainFile(const QString& path);

// The plain files of a folder (as isPlainFile tells them), by name, in the order that the
// folder listing of a Windows file system returns them: compared without regard to case. A
// missing folder is an ExternalFailure naming it.
QStringList listPlainFiles(const QString& folder);

// Orders two names as that folder listing does.
bool listingLess(const QString& a, const QString& b);

// A drive-letter path written the Windows way ("c:\drn119.txt") in the folder that stands for
// its drive here. Only drive C is known, and `driveC` stands for it; another drive, or a path
// without one, is an ExternalFailure naming the path.
QString drivePath(QStringView windowsPath, const QString& driveC);

// A file name as it is shown: its bytes as UTF-8 when they are valid UTF-8, else as
// Windows-1251.
QString decodeName(QByteArrayView bytes);

// The bytes that open `path`: each component as the entry it was decoded from stands on
// disk; a component that names no entry is encoded as UTF-8.
QByteArray nativePath(const QString& path);

// Opens an existing regular file for reading by its own bytes, as QFile::open does, and never
// blocks; false when it cannot be opened, with `error` (when given) set to the errno value:
// EISDIR for a folder, ENOENT for a FIFO, socket or device as for a missing file.
bool openForReading(QFile& file, const QString& path, int* error = nullptr,
                    QIODevice::OpenMode mode = QIODevice::ReadOnly);

}  // namespace platform
