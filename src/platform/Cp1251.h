#pragma once
// Windows-1251, the ANSI code page of the text database and the report files.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform::cp1251 {

// Every byte decodes to one character; 0x98, unassigned in the code page, decodes to U+0098 so
// that any file's bytes survive a read and a write.
QString decode(QByteArrayView bytes);

// A character the code page cannot represent is written as "?", one per character (a
// surrogate pair is one character).
QByteArray encode(QStringView text);

// The byte of one character, or '?' when the code page has none.
char encodeChar(char32_t c);

}  // namespace platform::cp1251
