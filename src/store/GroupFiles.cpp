/*
 * Composes the paths of a group's files from the program's folder, passing constant folders
 * through fixed and names that come from data through name, which keeps each to one path
 * component.
 */
#include "store/GroupFiles.h"

#include "platform/Files.h"

namespace store {
namespace {

QString groupWorkbook(const QString& appPath, QStringView folder, const QString& group) {
    return platform::Path(appPath).fixed(folder).name(group).name(group + QStringLiteral(".xls"));
}

}  // namespace

QString gradeWorkbookFolder(const QString& appPath) {
    return platform::Path(appPath).fixed(u"\\DATA\\EXCEL\\");
}

QString gradeWorkbook(const QString& appPath, const QString& group) {
    // Grade workbooks lie side by side, without a folder for each group.
    return platform::Path(gradeWorkbookFolder(appPath)).name(group + QStringLiteral(".xls"));
}

QString personalWorkbook(const QString& appPath, const QString& group) {
    return groupWorkbook(appPath, u"\\data\\info\\", group);
}

QString photoFile(const QString& appPath, const QString& group, const QString& fileName) {
    return platform::Path(appPath)
        .fixed(u"\\data\\info\\")
        .name(group)
        .fixed(u"\\foto\\")
        .name(fileName);
}

QString sickLeaveWorkbook(const QString& appPath, const QString& group) {
    return groupWorkbook(appPath, u"\\data\\medic\\", group);
}

}  // namespace store
