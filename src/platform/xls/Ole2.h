#pragma once
// The OLE2 compound file around a workbook, opened with libgsf.
#include <QByteArray>
#include <QByteArrayView>

namespace platform::xls {

struct WorkbookStream {
    enum class Status { Found, NotOle2, Damaged, NoWorkbook };
    Status status = Status::NotOle2;
    QByteArray bytes;
};

// The "Workbook" stream (Excel 97 and later), else the "Book" stream (Excel 5 and 95).
WorkbookStream workbookStream(QByteArrayView file);

}  // namespace platform::xls
