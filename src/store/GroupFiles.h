#pragma once
// The files a group keeps below the program's folder: its grade workbook, the personal-data
// workbook with its photo folder, and the sick-leave workbook. The group name
// comes from data and is joined as one path component (NameRefused otherwise); an empty one
// adds nothing, so the workbook of an unnamed group is data/info/.xls.
#include <QString>

namespace store {

// "\DATA\EXCEL\": the grade workbooks, one a group, under any file name.
QString gradeWorkbookFolder(const QString& appPath);
// "\DATA\EXCEL\" + group + ".xls", the name a group's grade workbook is opened under for viewing.
QString gradeWorkbook(const QString& appPath, const QString& group);
// "\data\info\" + group + "\" + group + ".xls"
QString personalWorkbook(const QString& appPath, const QString& group);
// A picture in the group's photo folder "\data\info\" + group + "\foto\".
QString photoFile(const QString& appPath, const QString& group, const QString& fileName);
// "\data\medic\" + group + "\" + group + ".xls"
QString sickLeaveWorkbook(const QString& appPath, const QString& group);

}  // namespace store
