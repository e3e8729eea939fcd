/*
 * Turns a raw byte stream into records and typed little-endian values. recordAt checks that a
 * whole record lies in the stream; RecordReader then walks its body and slips into following
 * CONTINUE records as each body runs out. The number and string readers share one position, so
 * fields must be read in the order they are stored.
 */
#include "platform/xls/BiffStream.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/xls/CodePage.h"

namespace platform::xls {

RecordHeader recordAt(Bytes stream, std::size_t offset) {
    // The offset is compared first because the sizes are unsigned and the subtraction would wrap.
    // With 10 bytes and offset 4 the body starts at 8, and a length of 3 is refused since 2 bytes
    // are left.
    if (offset > stream.size() || stream.size() - offset < 4) {
        throw Malformed{};
    }
    RecordHeader h;
    h.type = qFromLittleEndian<std::uint16_t>(stream.data() + offset);
    h.length = qFromLittleEndian<std::uint16_t>(stream.data() + offset + 2);
    h.body = offset + 4;
    if (stream.size() - h.body < h.length) {
        throw Malformed{};
    }
    return h;
}

RecordReader::RecordReader(Bytes stream, const RecordHeader& header)
    : stream_(stream), header_(header), pos_(header.body), end_(header.next()) {}

bool RecordReader::nextContinue() {
    // When no CONTINUE follows, the position stays as it was and the caller decides whether that
    // is an error.
    if (end_ > stream_.size() || stream_.size() - end_ < 4 ||
        qFromLittleEndian<std::uint16_t>(stream_.data() + end_) != record::Continue) {
        return false;
    }
    const RecordHeader next = recordAt(stream_, end_);
    pos_ = next.body;
    end_ = next.next();
    return true;
}

void RecordReader::ensure() {
    // A loop, since a CONTINUE may itself have an empty body.
    while (left() == 0) {
        if (!nextContinue()) {
            throw Malformed{};
        }
    }
}

std::uint8_t RecordReader::u8() {
    ensure();
    return stream_[pos_++];
}

std::uint16_t RecordReader::u16() {
    if (left() >= 2) {
        const auto v = qFromLittleEndian<std::uint16_t>(stream_.data() + pos_);
        pos_ += 2;
        return v;
    }
    // The value may straddle two bodies. The low byte gets a statement of its own because the
    // operands of | have no fixed order of evaluation.
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | (u8() << 8));
}

std::uint32_t RecordReader::u32() {
    if (left() >= 4) {
        const auto v = qFromLittleEndian<std::uint32_t>(stream_.data() + pos_);
        pos_ += 4;
        return v;
    }
    const std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
}

double RecordReader::f64() {
    const std::uint64_t low = u32();
    const std::uint64_t high = u32();
    return std::bit_cast<double>(low | (high << 32));
}

void RecordReader::skip(std::size_t n) {
    while (n > 0) {
        ensure();
        const std::size_t step = std::min(n, left());
        pos_ += step;
        n -= step;
    }
}

void RecordReader::appendChars(QString& text, std::size_t count, bool wide) {
    const std::uint8_t* at = stream_.data() + pos_;
    const auto n = static_cast<qsizetype>(count);
    if (wide) {
        const qsizetype old = text.size();
        text.resize(old + n);
        qFromLittleEndian<char16_t>(at, n, text.data() + old);
        pos_ += count * 2;
    } else {
        text.append(QLatin1String(reinterpret_cast<const char*>(at), n));
        pos_ += count;
    }
}

QString RecordReader::unicodeString(int countBytes) {
    std::size_t count = countBytes == 1 ? u8() : u16();
    const std::uint8_t flags = u8();
    bool wide = (flags & 0x01) != 0;
    const std::size_t runs = (flags & 0x08) != 0 ? u16() : 0;
    const std::size_t phonetic = (flags & 0x04) != 0 ? u32() : 0;
    QString text;
    // The count comes from the file, so the reservation is capped by the bytes at hand.
    text.reserve(static_cast<qsizetype>(std::min(count, left())));
    while (count > 0) {
        // Counted in whole characters: with 5 bytes left, wide text takes 2 characters, and the
        // odd byte is passed over when the next CONTINUE begins.
        const std::size_t fit = wide ? left() / 2 : left();
        if (fit == 0) {
            // The characters go on in the next CONTINUE, which says afresh how wide they are.
            if (!nextContinue()) {
                throw Malformed{};
            }
            wide = (u8() & 0x01) != 0;
            continue;
        }
        const std::size_t take = std::min(count, fit);
        appendChars(text, take, wide);
        count -= take;
    }
    // Four bytes a run. These may cross into a CONTINUE too, but without a new flags byte, so
    // plain skipping is enough.
    skip(runs * 4);
    skip(phonetic);
    return text;
}

QString RecordReader::byteString(int countBytes, const CodePage& codePage) {
    std::size_t count = countBytes == 1 ? u8() : u16();
    // The bytes are gathered first and decoded once, so a double-byte character split between two
    // records stays whole.
    QByteArray bytes;
    while (count > 0) {
        ensure();
        const std::size_t take = std::min(count, left());
        bytes.append(reinterpret_cast<const char*>(stream_.data() + pos_),
                     static_cast<qsizetype>(take));
        pos_ += take;
        count -= take;
    }
    return codePage.decode(bytes);
}

}  // namespace platform::xls
