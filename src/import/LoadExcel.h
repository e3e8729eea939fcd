#pragma once
// The grade workbook import: every workbook that the update window listed is read, in listing
// order, through one visible instance of the spreadsheet application into the grade store, in
// place; the text database is rewritten only after the last workbook and the instance's Quit.
// The workbook files may be loaded side by side ahead of the in-order pass (WorkbookPrefetch.h);
// the tables come out as the one-at-a-time import leaves them.
#include <QString>

#include <array>
#include <optional>

#include "platform/Regional.h"
#include "platform/xls/Application.h"
#include "store/GradeStore.h"

namespace gradeimport {

inline constexpr qint32 kXlsFiles = store::kGroups;

// The update window's file names, indexed 1 to 25; the position of a name is the group number
// its workbook is read into, and an empty text marks an entry without a name.
class XlsFileTable {
public:
    // An index outside 1..25 is refused (store::IndexRefused).
    const QString& operator()(qint32 n) const;
    void set(qint32 n, const QString& name);
    void clear();

private:
    std::array<QString, kXlsFiles> names_;
};

// The group name a file name gives: the characters before its first ".", when that dot is
// among the first 10 characters; none otherwise, and the group keeps the name it had.
std::optional<QString> groupNameOf(const QString& fileName);

// The import as the update button runs it: the workbooks of AppPath + "\DATA\EXCEL\", then
// SaveBase. A workbook that cannot be read, or that lacks "INFO" or a subject's sheet, is an
// ExternalFailure naming it; the tables keep what the earlier workbooks wrote, and the text
// database is not touched.
void LoadExcel(store::GradeStore& store, const platform::xls::ApplicationFactory& spreadsheets,
               const platform::Regional& regional, const XlsFileTable& XlsFiles);

// LoadExcel without its last step: the tables are filled, the text database is left alone.
void readWorkbooks(store::GradeStore& store, const platform::xls::ApplicationFactory& spreadsheets,
                   const platform::Regional& regional, const XlsFileTable& XlsFiles);

}  // namespace gradeimport
