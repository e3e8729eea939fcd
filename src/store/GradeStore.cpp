/*
 * Keeps the register in flat arrays: accessors turn 1-based indexes into a slot through helpers
 * that throw IndexRefused before a table is touched. Grade texts are not held per slot; ocenki_
 * holds ids into a pool that counts how many slots share each text. A grade write therefore
 * interns the text, moves the count from the old id to the new one and stores the id last.
 * Clearing must reset the slots and the pool together.
 */
#include "store/GradeStore.h"

#include <QStringList>

#include <initializer_list>
#include <stdexcept>

namespace store {
namespace detail {

EntryPool::EntryPool() {
    clear();
}

quint32 EntryPool::intern(const QString& text) {
    if (text.isEmpty()) {
        return 0;
    }
    const auto found = ids_.constFind(text);
    if (found != ids_.cend()) {
        return found.value();
    }
    quint32 id = 0;
    if (free_.empty()) {
        id = static_cast<quint32>(entries_.size());
        // The count starts at 0 and rises only in reassign or recount, so a recount before the id
        // reaches a slot would drop the text again.
        entries_.push_back({text, 0});
    } else {
        id = free_.back();
        free_.pop_back();
        entries_[id] = {text, 0};
    }
    ids_.insert(text, id);
    return id;
}

void EntryPool::reassign(quint32 from, quint32 to) {
    if (from == to) {
        return;
    }
    // Id 0 is skipped on both sides, because empty slots are not counted.
    if (to != 0) {
        ++entries_[to].refs;
    }
    // When the last slot leaves a text, its id becomes free: overwriting the only "4" with "5"
    // takes the count of "4" from 1 to 0 and drops it.
    if (from != 0 && --entries_[from].refs == 0) {
        drop(from);
    }
}

void EntryPool::recount(std::span<const quint32> slots) {
    for (Entry& e : entries_) {
        e.refs = 0;
    }
    for (const quint32 id : slots) {
        ++entries_[id].refs;
    }
    // The loop above counted the empty slots too; id 0 goes back to being uncounted.
    entries_[0].refs = 0;
    // Emptied first because the loop below also drops the ids that were already free. Keeping the
    // old list would enter an id twice, and intern could then give it to two different texts.
    free_.clear();
    for (quint32 id = 1; id < entries_.size(); ++id) {
        if (entries_[id].refs == 0) {
            drop(id);
        }
    }
}

void EntryPool::clear() {
    // Entry 0 has to exist from the start: text(0) reads it for each empty slot, and it keeps the
    // first id handed out at 1.
    entries_.assign(1, Entry{});
    free_.clear();
    ids_.clear();
}

void EntryPool::drop(quint32 id) {
    // A null text marks an id that is already free, which recount passes here again; it has no
    // hash entry left to remove. Interned texts are never empty, so none is mistaken for it.
    if (!entries_[id].text.isNull()) {
        ids_.remove(entries_[id].text);
        entries_[id].text = QString();
    }
    free_.push_back(id);
}

}  // namespace detail

namespace {

enum class Axis { Group, Student, Subject, Entry };

struct Index {
    qint32 value;
    Axis axis;
};

struct AxisInfo {
    const char16_t* what;
    qint32 last;
};

AxisInfo info(Axis axis) {
    switch (axis) {
        case Axis::Group:
            return {u"группы", kGroups};
        case Axis::Student:
            return {u"студента", kStudents};
        case Axis::Subject:
            return {u"предмета", kSubjects};
        case Axis::Entry:
            return {u"записи", kEntries};
    }
    // A limit of 0 makes check refuse whatever index comes with an axis outside the enum.
    return {u"", 0};
}

// Tests the indexes in the order given (group, student, subject, entry) and refuses the first
// one out of range.
void check(const char16_t* table, std::initializer_list<Index> indexes) {
    for (const Index& index : indexes) {
        const AxisInfo axis = info(index.axis);
        if (index.value < 1 || index.value > axis.last) {
            QStringList shown;
            for (const Index& each : indexes) {
                shown.append(QString::number(each.value));
            }
            // The three strings fill %1 to %3 in one step, then the numbers fill %4 and %5.
            // StudName(2, 41) passes the group test and is refused with "номер студента 41 вне
            // пределов 1..40".
            throw IndexRefused(QStringLiteral("Обращение к %1(%2) отклонено: номер %3 %4 вне "
                                              "пределов 1..%5.")
                                   .arg(QString::fromUtf16(table), shown.join(u", "),
                                        QString::fromUtf16(axis.what))
                                   .arg(index.value)
                                   .arg(axis.last));
        }
    }
}

// Each tests the indexes and gives the slot they name.
std::size_t groupSlot(const char16_t* table, qint32 g) {
    check(table, {{g, Axis::Group}});
    return static_cast<std::size_t>(g - 1);
}

// Students of one group lie together: group 2, student 3 is slot 1 * 40 + 2 = 42.
std::size_t studentSlot(const char16_t* table, qint32 g, qint32 s) {
    check(table, {{g, Axis::Group}, {s, Axis::Student}});
    return static_cast<std::size_t>((g - 1) * kStudents + (s - 1));
}

std::size_t subjectSlot(const char16_t* table, qint32 g, qint32 p) {
    check(table, {{g, Axis::Group}, {p, Axis::Subject}});
    return static_cast<std::size_t>((g - 1) * kSubjects + (p - 1));
}

// The entry runs fastest: group 1, student 2, subject 3, entry 4 gives ((0 * 40 + 1) * 30 + 2) *
// 100 + 3 = 3203. The highest indexes give 2,999,999, the last of kOcenkiSlots.
std::size_t entrySlot(const char16_t* table, qint32 g, qint32 s, qint32 p, qint32 k) {
    check(table, {{g, Axis::Group}, {s, Axis::Student}, {p, Axis::Subject}, {k, Axis::Entry}});
    return ((static_cast<std::size_t>((g - 1) * kStudents + (s - 1)) * kSubjects) +
            static_cast<std::size_t>(p - 1)) *
               kEntries +
           static_cast<std::size_t>(k - 1);
}

// Throws a logic_error and not an IndexRefused: the caller asked the wrong edition, whatever the
// indexes. Callers run it before the index check.
void requireKnown(bool known, const char* what) {
    if (!known) {
        throw std::logic_error(std::string(what) + " does not exist in the earlier edition");
    }
}

}  // namespace

// The slot formulas rely on these sizes, and the vectors are indexed without a further bounds
// check, so a changed dimension must reach both.
GradeStore::GradeStore(Edition edition)
    : edition_(edition),
      studName_(kGroups * kStudents),
      predmName_(kGroups * kSubjects),
      predmInfo_(kGroups * kSubjects),
      lessonCount_(kGroups * kSubjects, 0),
      otchislen_(kGroups * kStudents),
      ocenki_(kOcenkiSlots, 0) {}

QString GradeStore::GroupName(qint32 g) const {
    return groupName_[groupSlot(u"GroupName", g)];
}

QString GradeStore::StudName(qint32 g, qint32 s) const {
    return studName_[studentSlot(u"StudName", g, s)];
}

QString GradeStore::PredmName(qint32 g, qint32 p) const {
    return predmName_[subjectSlot(u"PredmName", g, p)];
}

QString GradeStore::PredmInfo(qint32 g, qint32 p) const {
    return predmInfo_[subjectSlot(u"PredmInfo", g, p)];
}

qint32 GradeStore::LessonCount(qint32 g, qint32 p) const {
    return lessonCount_[subjectSlot(u"LessonCount", g, p)];
}

QString GradeStore::Ocenki(qint32 g, qint32 s, qint32 p, qint32 k) const {
    return pool_.text(ocenki_[entrySlot(u"Ocenki", g, s, p, k)]);
}

QString GradeStore::Otchislen(qint32 g, qint32 s) const {
    requireKnown(knowsExpulsions(), "Otchislen");
    return otchislen_[studentSlot(u"Otchislen", g, s)];
}

void GradeStore::setGroupName(qint32 g, const QString& text) {
    groupName_[groupSlot(u"GroupName", g)] = text;
}

void GradeStore::setStudName(qint32 g, qint32 s, const QString& text) {
    studName_[studentSlot(u"StudName", g, s)] = text;
}

void GradeStore::setPredmName(qint32 g, qint32 p, const QString& text) {
    predmName_[subjectSlot(u"PredmName", g, p)] = text;
}

void GradeStore::setPredmInfo(qint32 g, qint32 p, const QString& text) {
    predmInfo_[subjectSlot(u"PredmInfo", g, p)] = text;
}

void GradeStore::setLessonCount(qint32 g, qint32 p, qint32 count) {
    lessonCount_[subjectSlot(u"LessonCount", g, p)] = count;
}

void GradeStore::setOcenki(qint32 g, qint32 s, qint32 p, qint32 k, const QString& text) {
    // The slot is found first, so a refused index leaves the pool unchanged. It is overwritten
    // last, because reassign still needs the old id to release its text.
    quint32& slot = ocenki_[entrySlot(u"Ocenki", g, s, p, k)];
    const quint32 id = pool_.intern(text);
    pool_.reassign(slot, id);
    slot = id;
}

void GradeStore::setOtchislen(qint32 g, qint32 s, const QString& text) {
    requireKnown(knowsExpulsions(), "Otchislen");
    otchislen_[studentSlot(u"Otchislen", g, s)] = text;
}

bool GradeStore::NoPredm(qint32 g, qint32 s, qint32 p) const {
    requireKnown(edition_ == Edition::Current, "NoPredm");
    // Checked here under its own name, so that a refusal shows NoPredm with three indexes instead
    // of Ocenki with four.
    check(u"NoPredm", {{g, Axis::Group}, {s, Axis::Student}, {p, Axis::Subject}});
    return pool_.text(ocenki_[entrySlot(u"Ocenki", g, s, p, 1)]) == u"-";
}

void GradeStore::clearStored() {
    groupName_.fill(QString());
    for (auto* table : {&studName_, &predmName_, &predmInfo_}) {
        std::fill(table->begin(), table->end(), QString());
    }
    std::fill(lessonCount_.begin(), lessonCount_.end(), 0);
    // Id 0 is the empty text. Any other id left in a slot would point past the pool's single
    // remaining entry once it is cleared.
    std::fill(ocenki_.begin(), ocenki_.end(), 0);
    pool_.clear();
}

}  // namespace store
