#pragma once
// The 8-bit text of an older workbook (BIFF5), in the code page its CODEPAGE record names.
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace platform::xls {

class CodePage {
public:
    // A workbook without a CODEPAGE record is Windows-1252.
    explicit CodePage(int number = 1252);
    ~CodePage();
    CodePage(CodePage&&) noexcept;
    CodePage& operator=(CodePage&&) noexcept;

    int number() const { return number_; }
    QString decode(QByteArrayView bytes) const;

private:
    struct Iconv;
    int number_;
    std::unique_ptr<Iconv> iconv_;  // for the code pages without a table of our own
};

}  // namespace platform::xls
