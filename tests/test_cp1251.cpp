/*
 * Checks the Windows-1251 converter in both directions: each of the 256 bytes against iconv, then
 * a Cyrillic sentence, then characters the code page lacks.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <QByteArray>
#include <QString>

#include "platform/Cp1251.h"

using platform::cp1251::decode;
using platform::cp1251::encode;

namespace {

// The system's own Windows-1251 converter, as a second opinion on every byte.
QString iconvDecode(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    // iconv moves these pointers as it converts, so outp - out is the number of UTF-8 bytes
    // written.
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) {
        // An empty result can't equal the single character the caller expects, so a byte iconv
        // rejects fails the test there.
        return QString();
    }
    return QString::fromUtf8(out, static_cast<int>(outp - out));
}

}  // namespace

TEST(Cp1251, EveryByteDecodesAsTheSystemConverterSaysAndEncodesBack) {
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, static_cast<char>(b));
        const QString decoded = decode(byte);
        ASSERT_EQ(decoded.size(), 1) << "byte " << b;
        // 0x98 is left out of the comparison with iconv but must still encode back to itself
        // below.
        if (b == 0x98) {
            EXPECT_EQ(decoded.at(0).unicode(), 0x98);  // unassigned: kept as is
        } else {
            EXPECT_EQ(decoded, iconvDecode(static_cast<unsigned char>(b))) << "byte " << b;
        }
        EXPECT_EQ(encode(decoded), byte) << "byte " << b;
    }
}

TEST(Cp1251, CyrillicTextRoundTrips) {
    const QString text = QStringLiteral("Оценки и пропуски: нб(01.09.2003), Ёлкин ё № «5»");
    const QByteArray bytes = encode(text);
    // One byte for each character, the Ё, № and quotation marks included.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xCE);  // О
    EXPECT_EQ(decode(bytes), text);
}

TEST(Cp1251, UnrepresentableCharactersBecomeOneQuestionMarkEach) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // Replacement goes by character, not by UTF-16 unit: the emoji takes two units, so "x", emoji,
    // "y" is four units but gives three bytes.
    const Case cases[] = {
        {QStringLiteral("a\u00E9b"), "a?b"},             // é is not in the code page
        {QStringLiteral("\u4E2D\u6587"), "??"},          // Chinese
        {QString::fromUcs4(U"x\U0001F600y"), "x?y"},     // one character outside the BMP
        {QStringLiteral("\u2212"), "?"},                 // minus sign
        {QString(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.text), c.bytes) << c.text.toStdString();
    }
}
