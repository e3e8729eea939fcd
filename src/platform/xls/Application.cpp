/*
 * Stands in for the spreadsheet application over workbooks already read into memory. Opening
 * appends to one list whose last entry is the active workbook, and Sheets and ActiveSheet resolve
 * against that entry. A Worksheet shares its OpenWorkbook with the list, so Select is seen by
 * later ActiveSheet calls and by release, which does the handing over to the launcher.
 */
#include "platform/xls/Application.h"

#include "platform/Failure.h"

namespace platform::xls {

struct OpenWorkbook {
    Workbook workbook;
    int activeSheet;
    // Select() was called: the desktop program is to show that sheet, not the saved one.
    bool selectedByCode = false;
};

// The indexes go unchecked here: sheet_ came from a lookup in this same workbook, and Cells
// refused rows and columns below 1.
platform::Value Range::Value() const {
    return book_.sheets()[static_cast<std::size_t>(sheet_)].value(row_, column_);
}

const QString& Worksheet::Name() const {
    return book_->workbook.sheets()[static_cast<std::size_t>(sheet_)].name();
}

void Worksheet::Select() {
    book_->activeSheet = sheet_;
    book_->selectedByCode = true;
}

Range Worksheet::Cells(int row, int column) const {
    if (row < 1 || column < 1) {
        throw DataFailure(QStringLiteral("Ячейки считаются с 1: строки %1 и столбца %2 нет "
                                         "на листе «%3» книги %4.")
                              .arg(row)
                              .arg(column)
                              .arg(Name(), book_->workbook.path()));
    }
    // The Range holds its own Workbook object, so it can still be read after Close.
    return Range(book_->workbook, sheet_, row, column);
}

void WorkbookCollection::Open(const QString& path) {
    Open(Workbook::load(path));
}

void WorkbookCollection::Open(Workbook workbook) {
    // Taken before the workbook is moved from in the next statement.
    const int active = workbook.activeSheet();
    open_.push_back(std::make_shared<OpenWorkbook>(OpenWorkbook{std::move(workbook), active}));
}

void WorkbookCollection::Close() {
    open_.clear();
}

OpenWorkbook& Application::activeWorkbook() {
    if (workbooks_.open_.empty()) {
        throw ExternalFailure(
            QStringLiteral("В программе для работы с таблицами не открыта ни одна книга."));
    }
    return *workbooks_.open_.back();
}

Worksheet Application::Sheets(const QString& name) {
    const OpenWorkbook& book = activeWorkbook();
    const int index = book.workbook.findSheet(name);
    if (index < 0) {
        throw ExternalFailure(
            QStringLiteral("В книге %1 нет листа «%2».").arg(book.workbook.path(), name));
    }
    return Worksheet(workbooks_.open_.back(), index);
}

bool Application::hasSheet(const QString& name) {
    return activeWorkbook().workbook.findSheet(name) >= 0;
}

Worksheet Application::ActiveSheet() {
    const int index = activeWorkbook().activeSheet;
    return Worksheet(workbooks_.open_.back(), index);
}

void Application::Quit() {
    workbooks_.Close();
    quit_ = true;
}

void Application::release() {
    if (released_) {
        return;
    }
    // Set before the hand-over, so that a launcher failure halfway does not make a second call
    // open the earlier books again.
    released_ = true;
    if (!visible_ || quit_) {
        return;
    }
    for (const auto& book : workbooks_.open_) {
        const QString sheet =
            book->selectedByCode
                ? book->workbook.sheets()[static_cast<std::size_t>(book->activeSheet)].name()
                : QString();
        // An empty name asks for the sheet the workbook was saved on.
        launcher_->openWorkbook(book->workbook.path(), sheet);
    }
}

}  // namespace platform::xls
