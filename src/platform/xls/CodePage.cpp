#include "platform/xls/CodePage.h"

#include <iconv.h>

#include <QByteArray>
#include <QtEndian>

#include <vector>

#include "platform/Cp1251.h"

namespace platform::xls {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes stay as
// the control characters of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decode1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// The iconv name of a workbook code page; Macintosh Roman has two numbers of its own.
QByteArray iconvName(int number) {
    if (number == 10000 || number == 32768) {
        return QByteArrayLiteral("MACINTOSH");
    }
    return "CP" + QByteArray::number(number);
}

}  // namespace

struct CodePage::Iconv {
    explicit Iconv(iconv_t descriptor) : cd(descriptor) {}
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    ~Iconv() { iconv_close(cd); }
    iconv_t cd;
};

CodePage::CodePage(int number) : number_(number) {
    if (number_ == 32769) {
        number_ = 1252;  // the number older versions wrote for Windows-1252
    }
    if (number_ == 1251 || number_ == 1252 || number_ == 367 || number_ == 20127) {
        return;
    }
    const iconv_t cd = iconv_open("UTF-16LE", iconvName(number_).constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        number_ = 1252;  // a code page this system cannot decode: the usual Western one
        return;
    }
    iconv_ = std::make_unique<Iconv>(cd);
}

CodePage::~CodePage() = default;
CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;

QString CodePage::decode(QByteArrayView bytes) const {
    if (number_ == 1251) {
        return cp1251::decode(bytes);
    }
    if (!iconv_) {
        return decode1252(bytes);
    }
    iconv(iconv_->cd, nullptr, nullptr, nullptr, nullptr);
    // Four output bytes per input byte cover any double-byte code page.
    std::vector<char> out(static_cast<std::size_t>(bytes.size()) * 4 + 4);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = static_cast<std::size_t>(bytes.size());
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(iconv_->cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
            break;
        }
        // A byte the code page does not define, or a cut-off double-byte character.
        if (outLeft < 2) {
            break;
        }
        *outPtr++ = '?';
        *outPtr++ = 0;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    const auto units = static_cast<qsizetype>((outPtr - out.data()) / 2);
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(out.data(), units, text.data());
    return text;
}

}  // namespace platform::xls
