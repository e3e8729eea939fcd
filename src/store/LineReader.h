#pragma once
// The line reader of the text database: a line is every byte up to the next CR, an LF right
// after the CR belongs to the line end, and the last line may also end at the end of the
// file. Kept apart from the database itself so that a fuzz target can drive it with a small
// buffer.
#include <QDir>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/Failure.h"

namespace store::detail {

// A value holds at most 32,767 characters, one byte each in the file; a line far beyond that
// is damage, found before the reader holds more of it than this.
inline constexpr qsizetype kMaxLineBytes = qsizetype{1} << 20;
inline constexpr qsizetype kReadChunk = 256 * 1024;

// Where the file is damaged: the line and what is wrong with it.
struct Damage {
    enum class Kind { Missing, NotANumber, TooLong };
    qint64 line;
    Kind kind;
};

// A line shorter than 16 bytes as two little-endian words: the bytes after its end zeroed and
// its length in the top byte, which no such line reaches.
struct ShortLine {
    std::uint64_t lo;
    std::uint64_t hi;
    const char* bytes;
    std::size_t length() const { return hi >> 56; }
};

static_assert(std::endian::native == std::endian::little, "short lines are packed little-endian");

// The first n bytes of a word, for n from 0 to 8.
constexpr auto kByteMasks = [] {
    std::array<std::uint64_t, 9> masks{};
    for (unsigned n = 0; n < 8; ++n) {
        masks[n] = (std::uint64_t{1} << (8 * n)) - 1;
    }
    masks[8] = ~std::uint64_t{0};
    return masks;
}();

// Reads `file` a chunk at a time; a line longer than `maxLine` bytes is damage at that line.
// A line within one chunk is never that long, as the chunk is no longer than `maxLine`.
class LineReader {
public:
    LineReader(QIODevice& file, const QString& path, qsizetype chunk = kReadChunk,
               qsizetype maxLine = kMaxLineBytes)
        : file_(file),
          path_(path),
          chunk_(std::max<qsizetype>(chunk, 1)),
          maxLine_(std::max(maxLine, chunk_)),
          buf_(new char[chunk_ + kPadding]()),
          map_(new std::uint8_t[(chunk_ + 7) / 8 + kPadding]()) {
        pos_ = end_ = buf_.get();
    }

    // The next line; it lasts until the next call. The end of the file is damage.
    std::string_view next() {
        ++line_;
        carry_.clear();
        bool started = false;
        for (;;) {
            if (pos_ == end_ && !fill()) {
                if (!started) {
                    throw Damage{line_, Damage::Kind::Missing};
                }
                return carry_;
            }
            const char* cr = static_cast<const char*>(
                std::memchr(pos_, '\r', static_cast<std::size_t>(end_ - pos_)));
            const char* stop = cr == nullptr ? end_ : cr;
            if (started && static_cast<qsizetype>(carry_.size()) + (stop - pos_) > maxLine_) {
                throw Damage{line_, Damage::Kind::TooLong};
            }
            if (cr == nullptr) {
                carry_.append(pos_, end_);
                pos_ = end_;
                started = true;
                continue;
            }
            std::string_view value(pos_, static_cast<std::size_t>(cr - pos_));
            if (started) {
                carry_.append(value);
                value = carry_;
            }
            endLine(cr);
            return value;
        }
    }

    // Reads one line into each slot, as the id that the lookup gives its text. Lines that lie
    // whole in the buffer are taken from its bitmap of CRs, so that finding where a line ends
    // does not wait for the line before it.
    template <class Lookup>
    void readInto(std::span<quint32> slots, Lookup& lookup) {
        std::size_t i = 0;
        while (i < slots.size()) {
            i += readMapped(slots.subspan(i), lookup);
            if (i < slots.size()) {
                slots[i++] = lookup.id(next());
            }
        }
    }

    qint64 lineNumber() const { return line_; }

private:
    // Room after the data and after its bitmap, so that both can be read a word at a time.
    static constexpr qsizetype kPadding = 16;

    void endLine(const char* cr) {
        pos_ = cr + 1;
        if (pos_ == end_) {
            dropLF_ = true;
        } else if (*pos_ == '\n') {
            ++pos_;
        }
    }

    // Sets bit i of the bitmap when byte i of the buffer is a CR.
    void mapLineEnds(std::size_t size) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
        for (std::size_t at = 0; at < size; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, buf_.get() + at, sizeof word);
            const std::uint64_t x = word ^ (kOnes * '\r');
            const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
            // Gathers the top bit of each byte into one byte.
            auto bits = static_cast<std::uint8_t>(((zero >> 7) * 0x0102040810204080u) >> 56);
            if (size - at < 8) {
                bits &= static_cast<std::uint8_t>((1u << (size - at)) - 1);
            }
            map_[at / 8] = bits;
        }
        std::memset(map_.get() + (size + 7) / 8, 0, kPadding);
    }

    std::uint64_t mapWord(std::size_t w) const {
        std::uint64_t word = 0;
        std::memcpy(&word, map_.get() + w * 8, sizeof word);
        return word;
    }

    // The lines that end inside the buffer, up to one per slot; returns how many were read.
    // Kept out of line, so that its loop has the registers to itself.
    template <class Lookup>
    [[gnu::noinline]] std::size_t readMapped(std::span<quint32> slots, Lookup& lookup) {
        const char* const buf = buf_.get();
        const auto size = static_cast<std::size_t>(end_ - buf);
        auto at = static_cast<std::size_t>(pos_ - buf);
        std::size_t w = at / 64;
        std::uint64_t ends = at < size ? mapWord(w) & (~std::uint64_t{0} << (at % 64)) : 0;
        std::size_t i = 0;
        while (i < slots.size()) {
            while (ends == 0 && (++w) * 64 < size) {
                ends = mapWord(w);
            }
            if (ends == 0) {
                break;
            }
            const std::size_t cr = w * 64 + static_cast<std::size_t>(std::countr_zero(ends));
            ends &= ends - 1;
            const std::size_t length = cr - at;
            if (length < 16) {
                std::uint64_t lo = 0;
                std::uint64_t hi = 0;
                std::memcpy(&lo, buf + at, sizeof lo);
                std::memcpy(&hi, buf + at + sizeof lo, sizeof hi);
                const auto n = static_cast<unsigned>(length);
                slots[i++] = lookup.id(ShortLine{
                    lo & kByteMasks[std::min(n, 8u)],
                    (hi & kByteMasks[std::max(n, 8u) - 8]) | (std::uint64_t{n} << 56), buf + at});
            } else {
                slots[i++] = lookup.id(std::string_view(buf + at, length));
            }
            at = cr + 1;
            if (at == size) {
                dropLF_ = true;
            } else if (buf[at] == '\n') {
                ++at;
            }
        }
        pos_ = buf + at;
        line_ += static_cast<qint64>(i);
        return i;
    }

    // The next chunk; false at the end of the file.
    bool fill() {
        for (;;) {
            const qint64 got = file_.read(buf_.get(), chunk_);
            if (got < 0) {
                throw platform::ExternalFailure(QStringLiteral("Не удалось прочитать файл %1.")
                                                    .arg(QDir::toNativeSeparators(path_)));
            }
            if (got == 0) {
                return false;
            }
            pos_ = buf_.get();
            end_ = pos_ + got;
            mapLineEnds(static_cast<std::size_t>(got));
            if (dropLF_) {
                dropLF_ = false;
                if (*pos_ == '\n') {
                    ++pos_;
                }
            }
            if (pos_ != end_) {
                return true;
            }
        }
    }

    QIODevice& file_;
    const QString& path_;
    const qsizetype chunk_;
    const qsizetype maxLine_;
    std::unique_ptr<char[]> buf_;
    std::unique_ptr<std::uint8_t[]> map_;
    const char* pos_;
    const char* end_;
    bool dropLF_ = false;
    std::string carry_;
    qint64 line_ = 0;
};

}  // namespace store::detail
