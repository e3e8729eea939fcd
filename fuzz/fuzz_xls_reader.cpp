// Arbitrary bytes through the workbook reader, both as a whole file (the OLE2 container first)
// and as a bare workbook stream, reading back every cell it finds. A refusal is an
// ExternalFailure; anything else (a crash, a read outside the buffer, a hang) is a fault.
#include <cstddef>
#include <cstdint>

#include "platform/Failure.h"
#include "platform/xls/Workbook.h"

namespace {

void readAll(const platform::xls::Workbook& book) {
    volatile std::size_t seen = 0;
    for (const auto& sheet : book.sheets()) {
        for (int r = 1; r <= sheet.lastRow() && r <= 300; ++r) {
            for (int c = 1; c <= sheet.lastColumn() && c <= 300; ++c) {
                seen = seen + static_cast<std::size_t>(sheet.value(r, c).kind());
            }
        }
    }
    (void)book.sheets().at(static_cast<std::size_t>(book.activeSheet())).name();
}

}  // namespace

// libgsf leaks a directory entry or two when it gives up on a damaged container; its
// allocations go through GLib, which our own code never calls.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("fuzz.xls");
    try {
        readAll(platform::xls::Workbook::fromFile(bytes, name));
    } catch (const platform::ExternalFailure&) {
    }
    try {
        readAll(platform::xls::Workbook::fromStream(bytes, name));
    } catch (const platform::ExternalFailure&) {
    }
    return 0;
}
