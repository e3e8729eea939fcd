#pragma once
// Records of a workbook stream: a 4-byte header (type, length) and a body, which CONTINUE
// records may carry on. Every read is checked against the stream; running out of bytes, or a
// body shorter than its fields, throws Malformed.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::xls {

class CodePage;

struct Malformed {};

namespace record {
constexpr std::uint16_t Formula = 0x0006;
constexpr std::uint16_t Eof = 0x000A;
constexpr std::uint16_t DateMode = 0x0022;
constexpr std::uint16_t FilePass = 0x002F;
constexpr std::uint16_t Continue = 0x003C;
constexpr std::uint16_t Window1 = 0x003D;
constexpr std::uint16_t CodePage = 0x0042;
constexpr std::uint16_t BoundSheet = 0x0085;
constexpr std::uint16_t MulRk = 0x00BD;
constexpr std::uint16_t RString = 0x00D6;
constexpr std::uint16_t Xf = 0x00E0;
constexpr std::uint16_t Sst = 0x00FC;
constexpr std::uint16_t LabelSst = 0x00FD;
constexpr std::uint16_t Number = 0x0203;
constexpr std::uint16_t Label = 0x0204;
constexpr std::uint16_t BoolErr = 0x0205;
constexpr std::uint16_t String = 0x0207;
constexpr std::uint16_t Rk = 0x027E;
constexpr std::uint16_t Format = 0x041E;
constexpr std::uint16_t Bof = 0x0809;
}  // namespace record

using Bytes = std::span<const std::uint8_t>;

// The record that starts at a stream offset.
struct RecordHeader {
    std::uint16_t type = 0;
    std::size_t body = 0;  // offset of the body in the stream
    std::size_t length = 0;
    std::size_t next() const { return body + length; }
};

// Throws Malformed when no whole record starts at the offset.
RecordHeader recordAt(Bytes stream, std::size_t offset);

// Reads one record's body, and the bodies of the CONTINUE records after it as one.
class RecordReader {
public:
    RecordReader(Bytes stream, const RecordHeader& header);

    std::size_t size() const { return header_.length; }  // of the first body alone
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    double f64();
    void skip(std::size_t n);

    // BIFF8 text: a count of `countBytes` bytes, option flags, optional rich-text and
    // phonetic sizes, the characters (each CONTINUE starts their rest with a new flags
    // byte), then the rich-text runs and phonetic data, which are skipped.
    QString unicodeString(int countBytes);
    // BIFF5 text: a count of `countBytes` bytes and the bytes in the workbook's code page.
    QString byteString(int countBytes, const CodePage& codePage);

private:
    std::size_t left() const { return end_ - pos_; }
    void ensure();  // moves into the next CONTINUE when this body is used up
    bool nextContinue();
    void appendChars(QString& text, std::size_t count, bool wide);

    Bytes stream_;
    RecordHeader header_;
    std::size_t pos_;
    std::size_t end_;
};

}  // namespace platform::xls
