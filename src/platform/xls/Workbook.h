#pragma once
// The workbook reader: a whole .xls workbook (BIFF8, or BIFF5 of Excel 95) read into memory
// from its OLE2 container. A Workbook is immutable once loaded and cheap to copy, so workbooks
// can be loaded side by side in worker threads and handed to the automation layer
// (Application.h), which is what window code uses.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Value.h"
#include "platform/xls/NumberFormat.h"

namespace platform::xls {

class WorkbookParser;

class Sheet {
public:
    const QString& name() const { return name_; }
    // Rows and columns count from 1; a cell that holds nothing, or lies outside the used
    // range, is empty.
    Value value(int row, int column) const;
    // The last row and column that hold a value; 0 on a sheet without values.
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastColumn_; }

private:
    friend class WorkbookParser;
    enum class Kind : std::uint8_t { Number, Date, Text, Boolean, Error };
    struct Cell {
        std::uint32_t key;  // row << 16 | column, both from 0
        Kind kind;
        std::uint8_t code;      // Boolean: 0 or 1; Error: the error code
        std::uint64_t payload;  // Number and Date: the double's bits; Text: index in texts_
    };

    QString name_;
    std::vector<Cell> cells_;  // ordered by key
    std::shared_ptr<const std::vector<QString>> texts_;
    int lastRow_ = 0;
    int lastColumn_ = 0;
};

class Workbook {
public:
    // Failures are ExternalFailure naming the file: it does not exist or cannot be read, it
    // is not a workbook, it is truncated or malformed, or it is protected by a password.
    static Workbook load(const QString& path);
    // The same from the bytes of a file; `path` only names it in messages.
    static Workbook fromFile(QByteArrayView file, const QString& path);
    // The same from the bytes of the workbook stream inside the container.
    static Workbook fromStream(QByteArrayView stream, const QString& path);

    const QString& path() const;
    // In the order of the workbook's tabs, chart sheets included; never empty.
    const std::vector<Sheet>& sheets() const&;
    const std::vector<Sheet>& sheets() const&& = delete;  // would outlive the workbook
    // The sheet of that name, compared without regard to case as the spreadsheet does;
    // -1 when there is none.
    int findSheet(QStringView name) const;
    // The tab that was active when the workbook was saved, from 0.
    int activeSheet() const;
    DateSystem dateSystem() const;
    // 8 for Excel 97 and later, 5 for Excel 5 and 95.
    int biffVersion() const;

private:
    friend class WorkbookParser;
    struct Data;
    explicit Workbook(std::shared_ptr<const Data> data) : d_(std::move(data)) {}
    std::shared_ptr<const Data> d_;
};

}  // namespace platform::xls
