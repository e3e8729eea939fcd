/*
 * Checks that the grade tables of GradeStore start empty, keep each slot apart from its neighbours
 * and refuse an index outside its range without writing. The tests write through the setters, read
 * back through the getters with indexes counted from 1, and compare the whole text of a refusal,
 * so the wording and the order of the index checks are part of what is fixed here. The tests on
 * the fixture begin with a new store of the current edition, so none depends on what another
 * wrote. The last tests build stores of both editions and run the same calls on them, down to
 * loading the expulsion flags with a launcher that records what was opened.
 */
#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#include "platform/Failure.h"
#include "platform/Regional.h"
#include "platform/xls/Application.h"
#include "store/GradeStore.h"
#include "store/Otchislen.h"
#include "support/TempFolder.h"
#include "support/TestProgram.h"

using store::Edition;
using store::GradeStore;
using store::IndexRefused;

namespace {

class GradeStoreTest : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture anew for each TEST_F, so every test starts with empty
    // tables and may leave any text behind.
    GradeStore store{Edition::Current};
};

// The message of the refusal, or "" when the call went through.
QString refusal(const std::function<void()>& call) {
    try {
        // IndexRefused is the one exception turned into a text. A std::logic_error, such as the
        // one for a wrong edition, passes through and fails the test instead of looking like a
        // refusal.
        call();
    } catch (const IndexRefused& refused) {
        return refused.message();
    }
    // A null QString compares equal to "", so callers can test for "no refusal" with a plain empty
    // literal.
    return {};
}

}  // namespace

// Reads every slot of every table: 25 groups x 40 students x 30 subjects x 100 entries make
// 3,000,000 entries alone. This also shows that the whole of each range can be read without a
// refusal.
TEST_F(GradeStoreTest, StartsEmptyWithTheSelectionAtZero) {
    for (qint32 g = 1; g <= store::kGroups; ++g) {
        EXPECT_EQ(store.GroupName(g), "");
        for (qint32 s = 1; s <= store::kStudents; ++s) {
            EXPECT_EQ(store.StudName(g, s), "");
            EXPECT_EQ(store.Otchislen(g, s), "");
            for (qint32 p = 1; p <= store::kSubjects; ++p) {
                for (qint32 k = 1; k <= store::kEntries; ++k) {
                    // ASSERT stops at the first wrong entry; an EXPECT in this innermost loop
                    // could print millions of failures.
                    ASSERT_EQ(store.Ocenki(g, s, p, k), "")
                        << g << " " << s << " " << p << " " << k;
                }
            }
        }
        for (qint32 p = 1; p <= store::kSubjects; ++p) {
            EXPECT_EQ(store.PredmName(g, p), "");
            EXPECT_EQ(store.PredmInfo(g, p), "");
            EXPECT_EQ(store.LessonCount(g, p), 0);
        }
    }
    // Zero lies below the first valid index, so a fresh selection points at no slot and would be
    // refused if used as an index.
    EXPECT_EQ(store.CurGroup, 0);
    EXPECT_EQ(store.CurStud, 0);
    EXPECT_EQ(store.CurPredm, 0);
    EXPECT_EQ(store.AppPath, "");
    // These are checked while compiling. The selections are signed 16-bit and the lesson counts
    // signed 32-bit; a change of width or sign breaks the build here before it can alter stored
    // values.
    static_assert(std::is_same_v<decltype(store.CurGroup), qint16>);
    static_assert(std::is_same_v<decltype(store.CurStud), qint16>);
    static_assert(std::is_same_v<decltype(store.CurPredm), qint16>);
    static_assert(std::is_same_v<decltype(store.LessonCount(1, 1)), qint32>);
}

TEST_F(GradeStoreTest, EachSlotKeepsItsOwnTextExactly) {
    // The texts are those that trimming, line handling or a narrow encoding would damage: blanks
    // at both ends, a line feed, and a musical symbol that takes two UTF-16 units.
    const QString texts[] = {"ДРН-119", "  Иванов Иван  ", "a\nb", "нб(01.09.2003)", "✓ 𝄞"};
    store.setGroupName(1, texts[0]);
    store.setGroupName(25, texts[1]);
    store.setStudName(25, 40, texts[1]);
    store.setStudName(1, 1, texts[2]);
    store.setPredmName(25, 30, texts[2]);
    store.setPredmInfo(25, 30, texts[3]);
    store.setOcenki(25, 40, 30, 100, texts[3]);
    store.setOcenki(1, 1, 1, 1, texts[4]);
    store.setOtchislen(25, 40, "да");
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant. Together with the next line it covers both ends of the qint32 range.
    store.setLessonCount(25, 30, -2147483647 - 1);
    store.setLessonCount(1, 1, 2147483647);

    EXPECT_EQ(store.GroupName(1), texts[0]);
    EXPECT_EQ(store.GroupName(25), texts[1]);
    EXPECT_EQ(store.GroupName(2), "");
    EXPECT_EQ(store.StudName(25, 40), texts[1]);
    EXPECT_EQ(store.StudName(1, 1), texts[2]);
    EXPECT_EQ(store.StudName(1, 2), "");
    EXPECT_EQ(store.PredmName(25, 30), texts[2]);
    EXPECT_EQ(store.PredmInfo(25, 30), texts[3]);
    EXPECT_EQ(store.PredmName(25, 29), "");
    EXPECT_EQ(store.Ocenki(25, 40, 30, 100), texts[3]);
    EXPECT_EQ(store.Ocenki(1, 1, 1, 1), texts[4]);
    // The four reads differ from the written entry (1, 1, 1, 1) in one index each: entry, subject,
    // student, group. A slot computation that mixed up two dimensions would show the text in one
    // of them.
    EXPECT_EQ(store.Ocenki(1, 1, 1, 2), "");
    EXPECT_EQ(store.Ocenki(1, 1, 2, 1), "");
    EXPECT_EQ(store.Ocenki(1, 2, 1, 1), "");
    EXPECT_EQ(store.Ocenki(2, 1, 1, 1), "");
    EXPECT_EQ(store.Otchislen(25, 40), "да");
    EXPECT_EQ(store.Otchislen(25, 39), "");
    EXPECT_EQ(store.LessonCount(25, 30), -2147483647 - 1);
    EXPECT_EQ(store.LessonCount(1, 1), 2147483647);
    EXPECT_EQ(store.LessonCount(1, 2), 0);
}

// Entries share their texts; changing one entry, overwriting and emptying entries must never
// change another entry. A plain map is the reference.
TEST_F(GradeStoreTest, EntriesSharingATextStayIndependentUnderChurn) {
    // The empty text is in the set so that the random writes also clear entries, and " 5" stands
    // beside "5" so that sharing by trimmed text would be noticed.
    const QString texts[] = {"", "5", "4", "нб(01.09.2003)", "нб(02.09.2003)", "-", " 5", "зач"};
    std::map<std::tuple<int, int, int, int>, QString> expected;
    // The fixed seed makes a failing run repeatable with the same standard library.
    std::mt19937 random(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(1, n)(random); };
    for (int step = 0; step < 20000; ++step) {
        // The picks reach 2 x 3 x 2 x 4 = 48 slots. With 20,000 writes that is over 400 per slot
        // on average, so texts are constantly taken up, replaced and dropped.
        const auto key = std::make_tuple(pick(2), pick(3), pick(2), pick(4));
        // pick(8) gives 1 to 8, and the subtraction turns that into the array indexes 0 to 7.
        const QString& text = texts[pick(8) - 1];
        store.setOcenki(std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key),
                        text);
        expected[key] = text;
    }
    // The comparison comes after the whole churn, so a write that damaged another slot shows up
    // here unless that slot was written again later.
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(
            store.Ocenki(std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)),
            text);
    }
    // A text no entry holds any more can come back as a new one.
    for (const auto& [key, text] : expected) {
        store.setOcenki(std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key), "");
    }
    // "3" was not among the random texts, while "5" was held before and has been dropped by the
    // loop above. The third read shows that neither write reaches an entry that was emptied.
    store.setOcenki(1, 1, 1, 1, "3");
    store.setOcenki(1, 1, 1, 2, "5");
    EXPECT_EQ(store.Ocenki(1, 1, 1, 1), "3");
    EXPECT_EQ(store.Ocenki(1, 1, 1, 2), "5");
    EXPECT_EQ(store.Ocenki(1, 1, 1, 3), "");
}

// One call that must be refused. The message is UTF-8 and is compared in full, while the name just
// labels a failure.
struct RefusedCase {
    const char* name;
    std::function<void(GradeStore&)> call;
    const char* message;
};

// Every accessor tests group, then student, then subject, then entry; the first index out of
// range is named and nothing is written.
TEST_F(GradeStoreTest, AnIndexOutOfRangeIsRefusedNamingTableAndIndexes) {
    // The cases sit mostly one step outside a range: 0 or 26 for groups, 0 or 41 for students, 0
    // or 31 for subjects, 0 or 101 for entries. Those with several bad indexes fix the order of
    // the checks: (1, 41, 31, 101) must name student 41, because group 1 is valid and the subject
    // is not reached. The lowest qint32 must be printed in full.
    const RefusedCase cases[] = {
        {"GroupName 0", [](GradeStore& s) { s.GroupName(0); },
         "Обращение к GroupName(0) отклонено: номер группы 0 вне пределов 1..25."},
        {"GroupName 26 set", [](GradeStore& s) { s.setGroupName(26, "x"); },
         "Обращение к GroupName(26) отклонено: номер группы 26 вне пределов 1..25."},
        {"StudName 41", [](GradeStore& s) { s.StudName(1, 41); },
         "Обращение к StudName(1, 41) отклонено: номер студента 41 вне пределов 1..40."},
        {"StudName set 0", [](GradeStore& s) { s.setStudName(25, 0, "x"); },
         "Обращение к StudName(25, 0) отклонено: номер студента 0 вне пределов 1..40."},
        {"PredmName 31", [](GradeStore& s) { s.PredmName(1, 31); },
         "Обращение к PredmName(1, 31) отклонено: номер предмета 31 вне пределов 1..30."},
        {"PredmName set 0", [](GradeStore& s) { s.setPredmName(1, 0, "x"); },
         "Обращение к PredmName(1, 0) отклонено: номер предмета 0 вне пределов 1..30."},
        {"PredmInfo 0", [](GradeStore& s) { s.PredmInfo(0, 1); },
         "Обращение к PredmInfo(0, 1) отклонено: номер группы 0 вне пределов 1..25."},
        {"PredmInfo set 31", [](GradeStore& s) { s.setPredmInfo(1, 31, "x"); },
         "Обращение к PredmInfo(1, 31) отклонено: номер предмета 31 вне пределов 1..30."},
        {"LessonCount 26", [](GradeStore& s) { s.LessonCount(26, 1); },
         "Обращение к LessonCount(26, 1) отклонено: номер группы 26 вне пределов 1..25."},
        {"LessonCount set 31", [](GradeStore& s) { s.setLessonCount(1, 31, 5); },
         "Обращение к LessonCount(1, 31) отклонено: номер предмета 31 вне пределов 1..30."},
        {"Ocenki entry 101", [](GradeStore& s) { s.Ocenki(1, 1, 1, 101); },
         "Обращение к Ocenki(1, 1, 1, 101) отклонено: номер записи 101 вне пределов 1..100."},
        {"Ocenki set entry 0", [](GradeStore& s) { s.setOcenki(1, 1, 1, 0, "5"); },
         "Обращение к Ocenki(1, 1, 1, 0) отклонено: номер записи 0 вне пределов 1..100."},
        {"Ocenki all out, group first", [](GradeStore& s) { s.Ocenki(0, 41, 31, 101); },
         "Обращение к Ocenki(0, 41, 31, 101) отклонено: номер группы 0 вне пределов 1..25."},
        {"Ocenki student before subject", [](GradeStore& s) { s.setOcenki(1, 41, 31, 101, "5"); },
         "Обращение к Ocenki(1, 41, 31, 101) отклонено: номер студента 41 вне пределов 1..40."},
        {"Ocenki subject before entry", [](GradeStore& s) { s.Ocenki(1, 40, 31, 101); },
         "Обращение к Ocenki(1, 40, 31, 101) отклонено: номер предмета 31 вне пределов 1..30."},
        {"Ocenki negative", [](GradeStore& s) { s.Ocenki(-2147483647 - 1, 1, 1, 1); },
         "Обращение к Ocenki(-2147483648, 1, 1, 1) отклонено: номер группы -2147483648 вне "
         "пределов 1..25."},
        {"Otchislen 41", [](GradeStore& s) { s.Otchislen(1, 41); },
         "Обращение к Otchislen(1, 41) отклонено: номер студента 41 вне пределов 1..40."},
        {"Otchislen set 26", [](GradeStore& s) { s.setOtchislen(26, 1, "да"); },
         "Обращение к Otchislen(26, 1) отклонено: номер группы 26 вне пределов 1..25."},
        {"NoPredm group 0", [](GradeStore& s) { s.NoPredm(0, 41, 31); },
         "Обращение к NoPredm(0, 41, 31) отклонено: номер группы 0 вне пределов 1..25."},
        {"NoPredm group 26", [](GradeStore& s) { s.NoPredm(26, 1, 1); },
         "Обращение к NoPredm(26, 1, 1) отклонено: номер группы 26 вне пределов 1..25."},
        {"NoPredm student 0", [](GradeStore& s) { s.NoPredm(1, 0, 1); },
         "Обращение к NoPredm(1, 0, 1) отклонено: номер студента 0 вне пределов 1..40."},
        {"NoPredm student 41", [](GradeStore& s) { s.NoPredm(1, 41, 31); },
         "Обращение к NoPredm(1, 41, 31) отклонено: номер студента 41 вне пределов 1..40."},
        {"NoPredm subject 0", [](GradeStore& s) { s.NoPredm(1, 1, 0); },
         "Обращение к NoPredm(1, 1, 0) отклонено: номер предмета 0 вне пределов 1..30."},
        {"NoPredm subject 31", [](GradeStore& s) { s.NoPredm(25, 40, 31); },
         "Обращение к NoPredm(25, 40, 31) отклонено: номер предмета 31 вне пределов 1..30."},
    };
    for (const RefusedCase& c : cases) {
        // A call that is not refused yields "", which matches none of the messages, so a missing
        // check fails here too.
        EXPECT_EQ(refusal([&] { c.call(store); }), QString::fromUtf8(c.message)) << c.name;
    }
    // Several of these slots are where a refused write would land if indexes were clamped instead
    // of refused: group 26 would become 25, entry 0 would become 1, and (1, 41, 31, 101) would
    // become (1, 40, 30, 100).
    EXPECT_EQ(store.GroupName(25), "");
    EXPECT_EQ(store.StudName(25, 40), "");
    EXPECT_EQ(store.PredmName(1, 30), "");
    EXPECT_EQ(store.PredmInfo(1, 30), "");
    EXPECT_EQ(store.LessonCount(1, 30), 0);
    EXPECT_EQ(store.Ocenki(1, 1, 1, 1), "");
    EXPECT_EQ(store.Ocenki(1, 1, 1, 100), "");
    EXPECT_EQ(store.Ocenki(1, 40, 30, 100), "");
    EXPECT_EQ(store.Otchislen(25, 1), "");
}

TEST_F(GradeStoreTest, TheLastSlotOfEveryTableIsInRange) {
    // The counterpart of the refusals one step further out. The first refusal would end the
    // lambda, and its message would tell which table has too small a range.
    EXPECT_EQ(refusal([&] {
                  store.setGroupName(25, "a");
                  store.setStudName(25, 40, "a");
                  store.setPredmName(25, 30, "a");
                  store.setPredmInfo(25, 30, "a");
                  store.setLessonCount(25, 30, 1);
                  store.setOcenki(25, 40, 30, 100, "a");
                  store.setOtchislen(25, 40, "a");
                  store.NoPredm(25, 40, 30);
              }),
              "");
}

TEST_F(GradeStoreTest, ASelectionOfZeroIsStoredAndRefusedOnlyWhenUsed) {
    // The selection fields take any value without a check; the range is tested by the accessor
    // that receives the value.
    store.CurGroup = 0;
    store.CurStud = 41;
    store.CurPredm = -1;
    EXPECT_EQ(store.CurGroup, 0);
    EXPECT_EQ(store.CurStud, 41);
    EXPECT_EQ(store.CurPredm, -1);
    EXPECT_THROW(store.GroupName(store.CurGroup), IndexRefused);
    // The group must be valid from here on. It is tested first, so with group 0 the next two calls
    // would throw because of the group and prove nothing about the student or the subject.
    store.CurGroup = 1;
    EXPECT_THROW(store.StudName(store.CurGroup, store.CurStud), IndexRefused);
    EXPECT_THROW(store.PredmName(store.CurGroup, store.CurPredm), IndexRefused);
    EXPECT_NO_THROW(store.GroupName(store.CurGroup));
}

TEST_F(GradeStoreTest, IndexRefusedIsADataFailure) {
    try {
        store.Ocenki(1, 1, 1, 0);
        FAIL() << "no refusal";
    } catch (const platform::DataFailure& failure) {
        // Catching by the base class shows that code handling data failures also receives index
        // refusals, and the cast shows that the object keeps its own type on the way.
        EXPECT_NE(dynamic_cast<const IndexRefused*>(&failure), nullptr);
    }
}

// The first text goes into entry 1 and the second into entry 2, which must have no influence on
// the result.
struct NoPredmCase {
    const char* entry1;
    const char* laterEntry;
    bool expected;
};

TEST_F(GradeStoreTest, NoPredmIsTrueExactlyWhenEntryOneIsADash) {
    // The comparison is exact: one hyphen and nothing else. Blanks are not trimmed, so " -" is
    // false, and a leading hyphen is not enough, so "-5" is false.
    const NoPredmCase cases[] = {
        {"-", "", true},
        {"-", "5", true},
        {"", "", false},
        {"", "-", false},
        {"нб(01.09.2003)", "-", false},
        {"5", "-", false},
        {" -", "", false},
        {"- ", "", false},
        {"--", "", false},
        {"-5", "", false},
        {"5-", "", false},
        {"–", "", false},  // an en dash is not a hyphen
        {"−", "", false},  // nor is the minus sign
    };
    for (const NoPredmCase& c : cases) {
        // Both entries are written for every case, the empty ones included, so nothing is left
        // over from the case before.
        store.setOcenki(3, 7, 11, 1, QString::fromUtf8(c.entry1));
        store.setOcenki(3, 7, 11, 2, QString::fromUtf8(c.laterEntry));
        EXPECT_EQ(store.NoPredm(3, 7, 11), c.expected) << c.entry1 << " / " << c.laterEntry;
    }
    store.setOcenki(3, 7, 11, 1, "-");
    const QString before = store.Ocenki(3, 7, 11, 1);
    // Subject, student and group are each moved by one in turn, so the dash at (3, 7, 11) must not
    // answer for a neighbour. The last line shows that asking leaves the entry unchanged.
    EXPECT_FALSE(store.NoPredm(3, 7, 12));
    EXPECT_FALSE(store.NoPredm(3, 8, 11));
    EXPECT_FALSE(store.NoPredm(4, 7, 11));
    EXPECT_EQ(store.Ocenki(3, 7, 11, 1), before);
}

TEST(GradeStoreEarlierEdition, HasNoExpulsionFlagsAndNoNoPredm) {
    GradeStore earlier(Edition::Earlier);
    EXPECT_EQ(earlier.edition(), Edition::Earlier);
    // Asking this edition for the flags or for NoPredm is an error in the calling code, hence
    // std::logic_error. The shared tables keep working and still answer a bad index with
    // IndexRefused.
    EXPECT_THROW(earlier.Otchislen(1, 1), std::logic_error);
    EXPECT_THROW(earlier.setOtchislen(1, 1, "да"), std::logic_error);
    EXPECT_THROW(earlier.NoPredm(1, 1, 1), std::logic_error);
    // Even with indexes out of range the edition is the first thing tested.
    EXPECT_THROW(earlier.NoPredm(0, 0, 0), std::logic_error);
    earlier.setOcenki(1, 1, 1, 1, "-");
    EXPECT_EQ(earlier.Ocenki(1, 1, 1, 1), "-");
    earlier.setGroupName(1, "ДРН-119");
    EXPECT_EQ(earlier.GroupName(1), "ДРН-119");
    EXPECT_THROW(earlier.Ocenki(1, 1, 1, 0), IndexRefused);
    EXPECT_EQ(GradeStore(Edition::Current).edition(), Edition::Current);
}

TEST(GradeStoreExpulsions, OnlyTheCurrentEditionKnowsThemAndReadsTheFlagExactly) {
    GradeStore current(Edition::Current);
    EXPECT_TRUE(current.knowsExpulsions());
    // The flag counts when it is exactly "да". A trailing blank or a capital letter makes it an
    // ordinary text, and student 4, whose flag was never set, is not expelled either.
    current.setOtchislen(2, 1, "да");
    current.setOtchislen(2, 2, "да ");
    current.setOtchislen(2, 3, "Да");
    EXPECT_TRUE(store::isExpelled(current, 2, 1));
    EXPECT_FALSE(store::isExpelled(current, 2, 2));
    EXPECT_FALSE(store::isExpelled(current, 2, 3));
    EXPECT_FALSE(store::isExpelled(current, 2, 4));
    EXPECT_THROW(store::isExpelled(current, 2, 41), IndexRefused);

    GradeStore earlier(Edition::Earlier);
    EXPECT_FALSE(earlier.knowsExpulsions());
    // isExpelled answers false here where Otchislen itself would throw, so code serving both
    // editions can call it without testing the edition first.
    EXPECT_FALSE(store::isExpelled(earlier, 1, 1));
    // Nothing is looked up, so not even the indexes are tested.
    EXPECT_FALSE(store::isExpelled(earlier, 0, 41));
}

TEST(GradeStoreExpulsions, TheEarlierEditionReadsNoPersonalDataWorkbook) {
    testsupport::TempFolder dir;
    testsupport::RecordingLauncher launcher;
    const platform::xls::ApplicationFactory spreadsheets(launcher);
    const platform::Regional regional(QLocale(QLocale::Russian, QLocale::Russia));
    QStringList refused;
    // Both stores get the same folder, groups and students, so a difference in the outcome can
    // come from the edition alone.
    const auto load = [&](GradeStore& s) {
        s.AppPath = dir.path();
        // Neither group has a personal-data workbook, and the second cannot name a folder.
        s.setGroupName(1, "ДРН-119");
        s.setGroupName(2, "..");
        s.setStudName(1, 1, "Антонов");
        s.setStudName(2, 1, "Борисов");
        store::LoadOtchislen(s, spreadsheets, regional,
                             [&](const QString& message) { refused.append(message); });
    };

    GradeStore earlier(Edition::Earlier);
    // The earlier edition must return before it looks at any group: no workbook is opened, and not
    // even the group named ".." is reported.
    EXPECT_NO_THROW(load(earlier));
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_TRUE(launcher.opened.isEmpty());

    GradeStore current(Edition::Current);
    // The same data make the current edition fail, which proves that the silence above was not due
    // to harmless input.
    EXPECT_THROW(load(current), platform::ExternalFailure);
}
