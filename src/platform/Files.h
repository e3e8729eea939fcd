#pragma once
// Paths below the program's folder, written the Windows way ("\data\base\base.txt") and
// matched component by component without regard to case, as that file system does; names
// that come from data are joined only as single components.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

class Path {
public:
    explicit Path(QString base) : path_(std::move(base)) {}

    // Fixed components: "\data\info\" gives "data" and "info".
    Path& fixed(QStringView windowsRelative);
    // One component taken from data. An empty name, ".", "..", or one holding "/" or "\" is
    // refused (NameRefused) before anything is read or written.
    Path& name(const QString& dataName);

    const QString& str() const { return path_; }
    operator const QString&() const { return path_; }

private:
    void append(const QString& component);
    QString path_;
};

// Throws NameRefused when the name cannot stand as one path component.
void checkDataName(const QString& name);

// A regular file (or a link to one) whose name does not begin with "." (hidden).
bool isPlainFile(const QString& path);

// The plain files of a folder, by name, in the order that the folder listing of a Windows
// file system returns them: compared without regard to case. A missing folder is an
// ExternalFailure naming it.
QStringList listPlainFiles(const QString& folder);

// Orders two names as that folder listing does.
bool listingLess(const QString& a, const QString& b);

// A drive-letter path written the Windows way ("c:\drn119.txt") in the folder that stands for
// its drive here. Only drive C is known, and `driveC` stands for it; another drive, or a path
// without one, is an ExternalFailure naming the path.
QString drivePath(QStringView windowsPath, const QString& driveC);

}  // namespace platform
