#pragma once
// Handing a workbook to the desktop's spreadsheet program, where the user views, edits and
// saves it outside this program.
#include <QString>
#include <QStringList>

namespace platform::xls {

class SpreadsheetLauncher {
public:
    virtual ~SpreadsheetLauncher() = default;
    // sheet: the sheet to show first; empty: the one the workbook was saved on.
    virtual void openWorkbook(const QString& path, const QString& sheet) = 0;
};

// LibreOffice Calc: `localc`, else `libreoffice --calc`, else `soffice --calc`, looked for
// in the folders given (PATH when none) and started as a separate process with an argument
// list, never through a shell, in the workbook's folder and with standard input, output and
// error on the null device. A sheet goes as the jump mark of the file's URL. None found, or
// none that starts, is an ExternalFailure.
class CalcLauncher final : public SpreadsheetLauncher {
public:
    explicit CalcLauncher(QStringList searchPaths = {});
    void openWorkbook(const QString& path, const QString& sheet) override;

private:
    QStringList searchPaths_;
};

// The argument that opens the file in Calc on that sheet:
// "file:///data/%D0%94%D0%A0%D0%9D-125.xls#'Математика'.A1", a quote in the name doubled.
QString calcJumpUrl(const QString& absolutePath, const QString& sheet);

}  // namespace platform::xls
