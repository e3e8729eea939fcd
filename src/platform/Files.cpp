#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "platform/Failure.h"

namespace platform {

void checkDataName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(QChar(0))) {
        throw NameRefused(QStringLiteral("Имя «%1» не может быть именем файла или папки: "
                                         "ничего не прочитано и не записано.")
                              .arg(name));
    }
}

Path& Path::fixed(QStringView windowsRelative) {
    for (const auto part : windowsRelative.split(u'\\', Qt::SkipEmptyParts)) {
        append(part.toString());
    }
    return *this;
}

Path& Path::name(const QString& dataName) {
    checkDataName(dataName);
    append(dataName);
    return *this;
}

void Path::append(const QString& component) {
    // Take the existing entry that matches without regard to case, the exact spelling first;
    // a component that does not exist yet keeps the case it is written in.
    const QDir dir(path_);
    QString chosen = component;
    if (!QFileInfo::exists(dir.filePath(component)) && dir.exists()) {
        QStringList matches;
        const auto entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            if (entry.compare(component, Qt::CaseInsensitive) == 0) {
                matches.append(entry);
            }
        }
        if (!matches.isEmpty()) {
            std::sort(matches.begin(), matches.end());
            chosen = matches.front();
        }
    }
    path_ = path_.endsWith(u'/') ? path_ + chosen : path_ + u'/' + chosen;
}

bool isPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.fileName().startsWith(u'.');
}

bool listingLess(const QString& a, const QString& b) {
    const QString ua = a.toUpper();
    const QString ub = b.toUpper();
    if (ua != ub) {
        return ua < ub;
    }
    return a < b;
}

QStringList listPlainFiles(const QString& folder) {
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir()) {
        throw ExternalFailure(QStringLiteral("Папка не найдена: %1").arg(QDir::toNativeSeparators(folder)));
    }
    QStringList names;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : entries) {
        if (info.isFile() && !info.fileName().startsWith(u'.')) {
            names.append(info.fileName());
        }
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
    return Path(driveC).fixed(windowsPath.mid(3));
}

}  // namespace platform
