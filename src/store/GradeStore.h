#pragma once
// The grade register held for the whole run: fixed-size tables indexed from 1, the current
// selection and the program's folder. The text database (TextDatabase.h) loads and saves the
// stored tables; every other part of the program goes through the indexed accessors.
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <array>
#include <span>
#include <vector>

#include "platform/Failure.h"
#include "store/Edition.h"

namespace store {

inline constexpr qint32 kGroups = 25;
inline constexpr qint32 kStudents = 40;
inline constexpr qint32 kSubjects = 30;
inline constexpr qint32 kEntries = 100;
inline constexpr qint32 kOcenkiSlots = kGroups * kStudents * kSubjects * kEntries;

// An index outside its table: nothing was read or written. The message names the table, the
// indexes and the one that is out of range.
class IndexRefused : public platform::DataFailure {
public:
    using DataFailure::DataFailure;
};

namespace detail {

struct BaseAccess;

// The distinct texts of the grade entries, each held once and counted by the slots that use
// it. Id 0 is the empty text and is never counted; an id whose count falls to 0 is reused.
class EntryPool {
public:
    EntryPool();

    // The id of the text, added with no references when new.
    quint32 intern(const QString& text);
    const QString& text(quint32 id) const { return entries_[id].text; }
    // One past the highest id that may be in use.
    quint32 idLimit() const { return static_cast<quint32>(entries_.size()); }

    // Moves one slot from the text `from` to the text `to`.
    void reassign(quint32 from, quint32 to);
    // After slots were assigned without counting: counts them afresh and drops every text that
    // no slot uses.
    void recount(std::span<const quint32> slots);
    void clear();

private:
    struct Entry {
        QString text;
        quint32 refs = 0;
    };
    void drop(quint32 id);

    std::vector<Entry> entries_;
    std::vector<quint32> free_;
    QHash<QString, quint32> ids_;
};

}  // namespace detail

class GradeStore {
public:
    explicit GradeStore(Edition edition);
    GradeStore(const GradeStore&) = delete;
    GradeStore& operator=(const GradeStore&) = delete;

    Edition edition() const { return edition_; }
    // Whether this edition keeps expulsion flags at all; the earlier one has none, and every
    // reader asks through isExpelled (Otchislen.h).
    bool knowsExpulsions() const { return edition_ == Edition::Current; }

    QString GroupName(qint32 g) const;
    QString StudName(qint32 g, qint32 s) const;
    QString PredmName(qint32 g, qint32 p) const;
    QString PredmInfo(qint32 g, qint32 p) const;
    qint32 LessonCount(qint32 g, qint32 p) const;
    QString Ocenki(qint32 g, qint32 s, qint32 p, qint32 k) const;
    // Only where knowsExpulsions(), as setOtchislen; elsewhere std::logic_error, a reader that
    // should have asked isExpelled.
    QString Otchislen(qint32 g, qint32 s) const;

    void setGroupName(qint32 g, const QString& text);
    void setStudName(qint32 g, qint32 s, const QString& text);
    void setPredmName(qint32 g, qint32 p, const QString& text);
    void setPredmInfo(qint32 g, qint32 p, const QString& text);
    void setLessonCount(qint32 g, qint32 p, qint32 count);
    void setOcenki(qint32 g, qint32 s, qint32 p, qint32 k, const QString& text);
    void setOtchislen(qint32 g, qint32 s, const QString& text);

    // True exactly when entry 1 of the student's entries in the subject is "-". Current
    // edition only (std::logic_error in the earlier one).
    bool NoPredm(qint32 g, qint32 s, qint32 p) const;

    // Stored as given; a value out of range is refused only when it is used as an index.
    qint16 CurGroup = 0;
    qint16 CurStud = 0;
    qint16 CurPredm = 0;
    QString AppPath;

private:
    friend struct detail::BaseAccess;

    // Every table the text database holds back to empty; Otchislen keeps its flags.
    void clearStored();

    Edition edition_;
    std::array<QString, kGroups> groupName_;
    std::vector<QString> studName_;
    std::vector<QString> predmName_;
    std::vector<QString> predmInfo_;
    std::vector<qint32> lessonCount_;
    std::vector<QString> otchislen_;
    // One id into the pool per entry, in the order of the text database: entry fastest, then
    // subject, student, group.
    std::vector<quint32> ocenki_;
    detail::EntryPool pool_;
};

}  // namespace store
