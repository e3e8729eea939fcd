#pragma once
// Handing a workbook to the desktop's spreadsheet program, where the user views, edits and
// saves it outside this program.
#include <QString>
#include <QStringList>

namespace platform::xls {

class SpreadsheetLauncher {
public:
    virtual ~SpreadsheetLauncher() = default;
    virtual void openWorkbook(const QString& path) = 0;
};

// LibreOffice Calc: `localc`, else `libreoffice --calc`, else `soffice --calc`, looked for
// in the folders given (PATH when none) and started as a separate process with an argument
// list, never through a shell. None found, or none that starts, is an ExternalFailure.
class CalcLauncher final : public SpreadsheetLauncher {
public:
    explicit CalcLauncher(QStringList searchPaths = {});
    void openWorkbook(const QString& path) override;

private:
    QStringList searchPaths_;
};

}  // namespace platform::xls
