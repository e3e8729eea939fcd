#pragma once
// The spreadsheet application as window code drives it, one instance per operation:
//
//   Application excel = factory.create();
//   excel.setVisible(false);
//   excel.setSheetsInNewWorkbook(1);
//   excel.Workbooks().Open(path);           // its saved active sheet becomes the active sheet
//   excel.Sheets(name).Select();
//   Value v = excel.ActiveSheet().Cells(row, col).Value();
//   excel.Workbooks().Close();
//   excel.Quit();                           // or release(), to leave the workbook to the user
//
// Reading goes through our own workbook reader whatever Visible says; a visible instance that
// is released without Quit hands its open workbooks to the desktop spreadsheet program, each
// on the sheet selected last by code, or on its saved sheet when none was.
#include <QString>

#include <memory>
#include <vector>

#include "platform/Value.h"
#include "platform/xls/Launcher.h"
#include "platform/xls/Workbook.h"

namespace platform::xls {

struct OpenWorkbook;

// One cell; rows and columns count from 1.
class Range {
public:
    // What the cell holds; a cell beyond the sheet's used range is empty.
    platform::Value Value() const;

private:
    friend class Worksheet;
    Range(Workbook book, int sheet, int row, int column)
        : book_(std::move(book)), sheet_(sheet), row_(row), column_(column) {}
    Workbook book_;
    int sheet_;
    int row_;
    int column_;
};

class Worksheet {
public:
    const QString& Name() const;
    // Makes this sheet the active sheet of its workbook.
    void Select();
    // A row or column below 1 is a DataFailure naming the sheet and the file.
    Range Cells(int row, int column) const;

private:
    friend class Application;
    Worksheet(std::shared_ptr<OpenWorkbook> book, int sheet)
        : book_(std::move(book)), sheet_(sheet) {}
    std::shared_ptr<OpenWorkbook> book_;
    int sheet_;
};

// The open workbooks of one instance; the one opened last is the active workbook.
class WorkbookCollection {
public:
    // Failures are ExternalFailure naming the file (see Workbook::load).
    void Open(const QString& path);
    // A workbook read beforehand, for instance in a worker thread.
    void Open(Workbook workbook);
    // Closes every open workbook. Nothing is ever written back.
    void Close();
    int Count() const { return static_cast<int>(open_.size()); }

private:
    friend class Application;
    std::vector<std::shared_ptr<OpenWorkbook>> open_;
};

class Application {
public:
    explicit Application(SpreadsheetLauncher& launcher) : launcher_(&launcher) {}
    Application(Application&&) noexcept = default;
    Application& operator=(Application&&) noexcept = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application() = default;

    void setVisible(bool visible) { visible_ = visible; }
    bool visible() const { return visible_; }
    // Kept for the callers' sake: no workbook is ever created, so nothing depends on it.
    void setSheetsInNewWorkbook(int count) { sheetsInNewWorkbook_ = count; }
    int sheetsInNewWorkbook() const { return sheetsInNewWorkbook_; }

    WorkbookCollection& Workbooks() { return workbooks_; }
    // The sheet of the active workbook with that name, compared without regard to case;
    // none is an ExternalFailure naming the file and the sheet.
    Worksheet Sheets(const QString& name);
    // Whether the active workbook has a sheet of that name, so that a caller can decide the
    // case before Sheets fails; no workbook open is an ExternalFailure.
    bool hasSheet(const QString& name);
    Worksheet ActiveSheet();
    // Ends the instance: its workbooks are closed and none is left to the user.
    void Quit();
    // Lets go of the instance. A visible instance that was not quit hands each workbook it
    // holds open to the desktop spreadsheet program, on its active sheet when a sheet was
    // selected by code; a launcher failure propagates. Called once, at the end of the
    // handler; later calls do nothing.
    void release();

private:
    OpenWorkbook& activeWorkbook();

    SpreadsheetLauncher* launcher_;
    bool visible_ = false;
    int sheetsInNewWorkbook_ = 0;
    bool quit_ = false;
    bool released_ = false;
    WorkbookCollection workbooks_;
};

// Makes the instances; creating one never fails, since the reader is built in.
class ApplicationFactory {
public:
    explicit ApplicationFactory(SpreadsheetLauncher& launcher) : launcher_(&launcher) {}
    Application create() const { return Application(*launcher_); }

private:
    SpreadsheetLauncher* launcher_;
};

}  // namespace platform::xls
