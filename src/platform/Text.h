#pragma once
#include <QString>

namespace platform {

// Removes the space characters at both ends, and only those: tabs and other blanks stay, as
// the desktop's Trim leaves them.
inline QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] == u' ') {
        --end;
    }
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

}  // namespace platform
