/*
 * Round-trip and failure tests for the text file behind a GradeStore, run against real files in a
 * temporary folder. The helpers model the file independently of the code under test: line formulas
 * and baseWith produce the exact bytes expected, while fillAll and expectSameStored cover the
 * stored tables slot by slot. Each fixture test starts with an empty store and an existing
 * data/base folder, then saves or reads and compares bytes, store contents and what a Recorder
 * collected. Damage is reported through a message plus an update request and empties the stored
 * tables, whereas failures to open, write or replace the file arrive as platform::ExternalFailure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "platform/Cp1251.h"
#include "platform/Failure.h"
#include "store/GradeStore.h"
#include "store/TextDatabase.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"

using store::Edition;
using store::GradeStore;
using store::kBaseLines;
using store::kBlockALines;
using store::kBlockBLines;
using store::kEntries;
using store::kGroups;
using store::kStudents;
using store::kSubjects;

namespace {

// Block A holds 2,525 lines of names and notes and block B 3,000,000 entries, so this is
// 3,002,525. In an empty register the lines up to here are blank, and the 750 lesson counts of
// block C follow.
constexpr qint64 kBlocksAB = kBlockALines + kBlockBLines;

// Line number (from 1) of each value in the file.
qint64 groupLine(qint32 g) {
    // A group takes 101 lines of block A: its name, 40 students, 30 subjects and 30 notes. Group 2
    // therefore starts at 101 * 1 + 1 = 102.
    return 101 * (g - 1) + 1;
}
qint64 studLine(qint32 g, qint32 s) {
    return groupLine(g) + s;
}
qint64 predmLine(qint32 g, qint32 p) {
    return 101 * (g - 1) + 41 + p;
}
qint64 infoLine(qint32 g, qint32 p) {
    return 101 * (g - 1) + 71 + p;
}
qint64 entryLine(qint32 g, qint32 s, qint32 p, qint32 k) {
    return 2525 + 120000 * qint64{g - 1} + 3000 * (s - 1) + 100 * (p - 1) + k;
}
qint64 countLine(qint32 g, qint32 p) {
    return 3002525 + 30 * (g - 1) + p;
}

// Where line n begins in the file of an empty register.
qint64 emptyOffset(qint64 n) {
    return n <= kBlocksAB ? 2 * (n - 1) : 2 * kBlocksAB + 3 * (n - 1 - kBlocksAB);
}

// The file of an empty register, `count` lines long, with some lines replaced (their text
// without the line end).
QByteArray baseWith(const std::map<qint64, QByteArray>& lines, qint64 count = kBaseLines) {
    // Built once and shared by the calls, because the full image is about 6 MB and some tests ask
    // for it in a loop.
    static const QByteArray empty =
        QByteArray("\r\n").repeated(kBlocksAB) + QByteArray("0\r\n").repeated(750);
    QByteArray out;
    qint64 from = 1;
    // The map yields its keys in ascending order, which this single forward pass relies on. Each
    // step copies the untouched lines from `from` up to n, then writes the replacement in place of
    // line n. Keys must lie between 1 and count.
    for (const auto& [n, text] : lines) {
        out += empty.mid(emptyOffset(from), emptyOffset(n) - emptyOffset(from));
        out += text + "\r\n";
        from = n + 1;
    }
    // The remaining untouched lines up to count. If the last line itself was replaced, from is
    // count + 1 and the length comes out as zero.
    out += empty.mid(emptyOffset(from), emptyOffset(count + 1) - emptyOffset(from));
    return out;
}

QString reason(int error) {
    // Expected messages take the system's text for the error number at run time, so the tests do
    // not depend on how a particular C library words it.
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray cp1251(const char* utf8) {
    return platform::cp1251::encode(QString::fromUtf8(utf8));
}

// What the readers hand to the main window.
struct Recorder {
    QStringList messages;
    int updates = 0;
    store::ReadActions actions() {
        // Both callbacks capture this, so the Recorder must stay alive and in place for as long as
        // the returned actions are in use.
        return {[this](const QString& m) { messages.append(m); }, [this] { ++updates; }};
    }
};

// Every slot of every stored table gets a text of its own kind: blanks around, an LF inside,
// Cyrillic, and entries that repeat as real registers do.
void fillAll(GradeStore& s, const QString& tag) {
    // The list has ten texts and the index below is taken modulo 10, so entries ten apart in k are
    // equal. A later test depends on that repetition. Only names and notes carry the tag; entries
    // and lesson counts follow from the position alone.
    const QString entries[] = {"5",     "4",    "3", "2", "-", "нб(01.09.2003)", "нб(15.10.2003)",
                               " зач ", "a\nb", "Ё"};
    for (qint32 g = 1; g <= kGroups; ++g) {
        s.setGroupName(g, QString("%1 ДРН-%2").arg(tag).arg(100 + g));
        for (qint32 st = 1; st <= kStudents; ++st) {
            s.setStudName(g, st, QString("  %1 Иванов %2.%3 ").arg(tag).arg(g).arg(st));
            for (qint32 p = 1; p <= kSubjects; ++p) {
                for (qint32 k = 1; k <= kEntries; ++k) {
                    s.setOcenki(g, st, p, k, entries[(g * 7 + st * 3 + p + k) % 10]);
                }
            }
        }
        for (qint32 p = 1; p <= kSubjects; ++p) {
            s.setPredmName(g, p, QString("%1 Предмет %2").arg(tag).arg(p));
            s.setPredmInfo(g, p, QString("%1 лекции\nпрактика %2").arg(tag).arg(p));
            // Odd subjects get positive counts and even ones negative, so signs go through the
            // file too: group 1 has 32 for subject 1 and -33 for subject 2.
            s.setLessonCount(g, p, (g * 31 + p) * (p % 2 ? 1 : -1));
        }
    }
}

// The first and the last slot of every stored table, and one entry inside.
void fillCorners(GradeStore& s) {
    // A cheap way to leave old values at both ends of each table, so that a reader which clears
    // too little is noticed without filling three million slots.
    for (const qint32 g : {1, kGroups}) {
        s.setGroupName(g, "группа");
        for (const qint32 i : {1, kStudents}) {
            s.setStudName(g, i, "студент");
        }
        for (const qint32 p : {1, kSubjects}) {
            s.setPredmName(g, p, "предмет");
            s.setPredmInfo(g, p, "заметка");
            s.setLessonCount(g, p, -1);
        }
    }
    s.setOcenki(1, 1, 1, 1, "5");
    s.setOcenki(13, 20, 15, 50, "нб(01.09.2003)");
    s.setOcenki(kGroups, kStudents, kSubjects, kEntries, "4");
}

void expectSameStored(const GradeStore& a, const GradeStore& b) {
    // ASSERT_EQ leaves this helper at the first difference, so a shifted file gives one report,
    // not millions. It does not end the calling test. Expulsion flags are left out of the
    // comparison because they are not part of the file.
    for (qint32 g = 1; g <= kGroups; ++g) {
        ASSERT_EQ(a.GroupName(g), b.GroupName(g)) << g;
        for (qint32 s = 1; s <= kStudents; ++s) {
            ASSERT_EQ(a.StudName(g, s), b.StudName(g, s)) << g << " " << s;
            for (qint32 p = 1; p <= kSubjects; ++p) {
                for (qint32 k = 1; k <= kEntries; ++k) {
                    ASSERT_EQ(a.Ocenki(g, s, p, k), b.Ocenki(g, s, p, k))
                        << g << " " << s << " " << p << " " << k;
                }
            }
        }
        for (qint32 p = 1; p <= kSubjects; ++p) {
            ASSERT_EQ(a.PredmName(g, p), b.PredmName(g, p)) << g << " " << p;
            ASSERT_EQ(a.PredmInfo(g, p), b.PredmInfo(g, p)) << g << " " << p;
            ASSERT_EQ(a.LessonCount(g, p), b.LessonCount(g, p)) << g << " " << p;
        }
    }
}

// Compares with a newly made store, so "empty" means whatever a fresh GradeStore holds. Flags set
// with setOtchislen are not looked at.
void expectStoredEmpty(const GradeStore& s) {
    const GradeStore empty(Edition::Current);
    expectSameStored(s, empty);
}

// Gives each test its own temporary folder with data/base in place, an empty Current store
// pointing at it and a Recorder. The database file itself is not created; tests write or save it
// as they need.
class TextDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkpath("data/base"));
        db.AppPath = tmp.path();
    }

    QString path() const { return tmp.path() + "/data/base/base.txt"; }
    QByteArray fileBytes() const {
        QFile f(path());
        // A file that cannot be opened yields a marker text, not empty bytes, so it cannot be
        // mistaken for an existing file of zero length.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Returns void because the ASSERT macros need that. Truncation matters where a loop writes a
    // shorter file over a longer one.
    void writeFile(const QByteArray& bytes) const {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QStringList baseFolder() const {
        // Hidden names are listed as well, so a temporary file left behind by a save, whose name
        // begins with a dot, shows up in the comparison.
        return QDir(tmp.path() + "/data/base")
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The full message expected for damage at a line: either the file ends before that line, or
    // the line should hold an integer and does not. Numbers count from 1, as in the line formulas.
    QString damaged(qint64 line, bool missing) const {
        return missing ? QString("Файл базы %1 повреждён: строки %2 в нём нет. База не загружена.")
                             .arg(path())
                             .arg(line)
                       : QString(
                             "Файл базы %1 повреждён: в строке %2 нет целого числа. База не "
                             "загружена.")
                             .arg(path())
                             .arg(line);
    }

    testsupport::TempFolder tmp;
    GradeStore db{Edition::Current};
    Recorder recorder;
};

}  // namespace

TEST_F(TextDatabaseTest, AnEmptyRegisterIsBlankLinesThenZeros) {
    store::SaveBase(db);
    const QByteArray bytes = fileBytes();
    // 3,002,525 blank lines of 2 bytes and 750 lines of 3 bytes make 6,005,050 + 2,250 =
    // 6,007,300.
    EXPECT_EQ(bytes.size(), 6007300);
    EXPECT_EQ(bytes.count("\r\n"), 3003275);
    // Large contents are compared inside EXPECT_TRUE, here and below, because EXPECT_EQ would
    // print both multi-megabyte arrays on a mismatch.
    EXPECT_TRUE(bytes == QByteArray("\r\n").repeated(3002525) + QByteArray("0\r\n").repeated(750));
    EXPECT_EQ(baseFolder(), QStringList{"base.txt"});
}

TEST_F(TextDatabaseTest, EveryValueStandsOnItsLineInWindows1251) {
    struct Case {
        std::function<void(GradeStore&)> set;
        qint64 line;
        QByteArray bytes;
    };
    const Case cases[] = {
        {[](GradeStore& s) { s.setGroupName(1, "ДРН-119"); }, 1, "\xc4\xd0\xcd-119"},
        {[](GradeStore& s) { s.setGroupName(2, " Ёж ё "); }, 102, " \xa8\xe6 \xb8 "},
        {[](GradeStore& s) { s.setStudName(1, 1, "a\nb"); }, 2, "a\nb"},
        {[](GradeStore& s) { s.setStudName(3, 40, "€ №"); }, 243, "\x88 \xb9"},
        {[](GradeStore& s) { s.setPredmName(1, 1, "✓𝄞x"); }, 42, "??x"},
        {[](GradeStore& s) { s.setPredmName(25, 30, "last name"); }, 2495, "last name"},
        {[](GradeStore& s) { s.setPredmInfo(1, 1, "\n"); }, 72, "\n"},
        {[](GradeStore& s) { s.setPredmInfo(25, 30, "note"); }, 2525, "note"},
        {[](GradeStore& s) { s.setOcenki(1, 1, 1, 1, "5"); }, 2526, "5"},
        {[](GradeStore& s) { s.setOcenki(1, 1, 1, 2, "нб(01.09.2003)"); }, 2527,
         "\xed\xe1(01.09.2003)"},
        {[](GradeStore& s) { s.setOcenki(1, 1, 2, 1, "-"); }, 2626, "-"},
        {[](GradeStore& s) { s.setOcenki(1, 2, 1, 1, "4"); }, 5526, "4"},
        {[](GradeStore& s) { s.setOcenki(2, 1, 1, 1, "3"); }, 122526, "3"},
        {[](GradeStore& s) { s.setOcenki(25, 40, 30, 100, " 2 "); }, 3002525, " 2 "},
        {[](GradeStore& s) { s.setLessonCount(1, 1, 17); }, 3002526, "17"},
        {[](GradeStore& s) { s.setLessonCount(1, 2, -5); }, 3002527, "-5"},
        {[](GradeStore& s) { s.setLessonCount(2, 1, 2147483647); }, 3002556, "2147483647"},
        {[](GradeStore& s) { s.setLessonCount(25, 30, -2147483647 - 1); }, 3003275, "-2147483648"},
    };
    std::map<qint64, QByteArray> expected;
    // The cases pile up in one store and are saved once. Comparing the whole file then also shows
    // that no value disturbs a line other than its own.
    for (const Case& c : cases) {
        c.set(db);
        expected[c.line] = c.bytes;
    }
    // The test's own line formulas agree with the literal line numbers above.
    EXPECT_EQ(groupLine(2), 102);
    // Each check uses the last slot of a table or block, where a wrong stride has grown to its
    // largest error.
    EXPECT_EQ(studLine(3, 40), 243);
    EXPECT_EQ(predmLine(25, 30), 2495);
    EXPECT_EQ(infoLine(25, 30), 2525);
    EXPECT_EQ(entryLine(25, 40, 30, 100), 3002525);
    EXPECT_EQ(countLine(25, 30), 3003275);

    store::SaveBase(db);
    EXPECT_TRUE(fileBytes() == baseWith(expected));
}

TEST_F(TextDatabaseTest, SavingThenReadingRestoresEverySlotAndLeavesTheFlagsAlone) {
    fillAll(db, "A");
    db.setOtchislen(3, 4, "МЕТКА-ОТЧИСЛЕНИЯ");
    // In Windows-1251 this is one line of 600,003 bytes, still below the 1,048,576 bytes a line
    // may have.
    db.setPredmInfo(7, 9, QString(600000, u'ж') + " \n ");  // spans several reads
    store::SaveBase(db);
    EXPECT_FALSE(fileBytes().contains("\xcc\xc5\xd2\xca\xc0"));  // "МЕТКА"

    GradeStore loaded(Edition::Current);
    loaded.AppPath = db.AppPath;
    fillAll(loaded, "B");  // everything is replaced, not merged
    // These flags differ from the ones in the saved store. They must survive the reading, since
    // the file carries no flags that could replace them.
    loaded.setOtchislen(3, 4, "да");
    loaded.setOtchislen(25, 40, "нет");
    store::ReadBase(loaded, recorder.actions());
    EXPECT_EQ(recorder.updates, 0);
    EXPECT_TRUE(recorder.messages.isEmpty());
    expectSameStored(loaded, db);
    EXPECT_EQ(loaded.Otchislen(3, 4), "да");
    EXPECT_EQ(loaded.Otchislen(25, 40), "нет");

    // The loaded entries stay independent of one another.
    const QString shared = loaded.Ocenki(1, 1, 1, 2);
    ASSERT_EQ(shared, loaded.Ocenki(1, 1, 1, 12));
    loaded.setOcenki(1, 1, 1, 2, "новое");
    EXPECT_EQ(loaded.Ocenki(1, 1, 1, 12), shared);
    EXPECT_EQ(loaded.Ocenki(1, 1, 1, 2), "новое");
}

// Entries loaded over entries of other texts must be as independent as entries set one by one.
TEST_F(TextDatabaseTest, EntriesReadOverOthersStayIndependent) {
    db.setOcenki(1, 1, 1, 1, "5");
    db.setOcenki(1, 1, 1, 2, "5");
    store::SaveBase(db);

    GradeStore loaded(Edition::Current);
    loaded.AppPath = db.AppPath;
    // Slot (2,2,2,2) holds a text that also occurs in the file, but its own line there is blank,
    // so reading has to empty it. Slot (1,1,1,1) starts with a text the file does not contain.
    loaded.setOcenki(2, 2, 2, 2, "5");
    loaded.setOcenki(1, 1, 1, 1, "old");
    store::ReadBase(loaded, recorder.actions());
    loaded.setOcenki(1, 1, 1, 1, "x");
    loaded.setOcenki(3, 3, 3, 3, "y");
    loaded.setOcenki(3, 3, 3, 4, "z");
    EXPECT_EQ(loaded.Ocenki(1, 1, 1, 1), "x");
    EXPECT_EQ(loaded.Ocenki(1, 1, 1, 2), "5");
    EXPECT_EQ(loaded.Ocenki(2, 2, 2, 2), "");
    EXPECT_EQ(loaded.Ocenki(3, 3, 3, 3), "y");
    EXPECT_EQ(loaded.Ocenki(3, 3, 3, 4), "z");
}

TEST_F(TextDatabaseTest, ACarriageReturnInsideAValueIsWrittenAsLineFeed) {
    db.setGroupName(1, "a\rb");
    db.setStudName(1, 1, "a\r\nb");
    db.setStudName(1, 2, "\r");
    // A CR LF pair turns into one LF and a CR alone into one LF. In "x\r\r\ny\r" the first CR, the
    // pair and the last CR give "x\n\ny\n". The reader ends a line at CR, so one left in a value
    // would split it and push the later values down a line.
    db.setOcenki(1, 1, 1, 1, "x\r\r\ny\r");
    // The neighbouring entry and the lesson count act as position markers: they come back in their
    // slots only if the values before them each took exactly one line.
    db.setOcenki(1, 1, 1, 2, "5");
    db.setLessonCount(1, 1, 9);
    store::SaveBase(db);
    EXPECT_TRUE(fileBytes() == baseWith({{1, "a\nb"},
                                         {2, "a\nb"},
                                         {3, "\n"},
                                         {2526, "x\n\ny\n"},
                                         {2527, "5"},
                                         {3002526, "9"}}));

    GradeStore loaded(Edition::Current);
    loaded.AppPath = db.AppPath;
    store::ReadBase(loaded, recorder.actions());
    EXPECT_EQ(loaded.GroupName(1), "a\nb");
    EXPECT_EQ(loaded.StudName(1, 1), "a\nb");
    EXPECT_EQ(loaded.StudName(1, 2), "\n");
    EXPECT_EQ(loaded.StudName(1, 3), "");
    EXPECT_EQ(loaded.Ocenki(1, 1, 1, 1), "x\n\ny\n");
    EXPECT_EQ(loaded.Ocenki(1, 1, 1, 2), "5");
    EXPECT_EQ(loaded.LessonCount(1, 1), 9);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(TextDatabaseTest, ReadingEndsALineAtCrDropsTheLfAfterItAndStopsAfterTheLastLine) {
    // Line 1 ends in a CR alone; line 4 is an LF, which only the CR LF after it ends.
    QByteArray bytes =
        "A\nB\r"
        "  x  \r\n"
        "y\r\n"
        "\n\r\n";
    // Skips the four 2-byte blank lines of the empty file that the hand-written lines above stand
    // in for.
    bytes += baseWith({}, kBaseLines).mid(4 * 2);  // lines 5 to the end
    bytes.chop(3);                                 // the last line "0\r\n" ...
    bytes += "-17";                                // ... becomes "-17" without a line end
    writeFile(bytes);
    store::ReadBase(db, recorder.actions());
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("|").toStdString();
    EXPECT_EQ(db.GroupName(1), "A\nB");
    EXPECT_EQ(db.StudName(1, 1), "  x  ");
    EXPECT_EQ(db.StudName(1, 2), "y");
    EXPECT_EQ(db.StudName(1, 3), "\n");
    EXPECT_EQ(db.StudName(1, 4), "");
    // The end of the file closes the last line just as a line end would.
    EXPECT_EQ(db.LessonCount(25, 30), -17);

    // Lines after the last one are never read.
    writeFile(baseWith({{3003275, "8"}}) + "garbage\r\n\r\n\rmore");
    store::ReadBase(db, recorder.actions());
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(db.LessonCount(25, 30), 8);
    EXPECT_EQ(db.GroupName(1), "");
}

TEST_F(TextDatabaseTest, ALineEndSplitAcrossReadsIsOneLineEnd) {
    // A one-byte first line puts every CR of block B at an odd offset, so for any even size
    // of read some CR ends a read and its LF begins the next.
    writeFile(baseWith({{1, "x"}, {3003275, "3"}}));
    store::ReadBase(db, recorder.actions());
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(db.GroupName(1), "x");
    EXPECT_EQ(db.LessonCount(25, 30), 3);
    GradeStore expected(Edition::Current);
    expected.setGroupName(1, "x");
    expected.setLessonCount(25, 30, 3);
    expectSameStored(db, expected);
}

TEST_F(TextDatabaseTest, LessonCountsAcceptBlanksAndASignAndNothingElse) {
    struct Case {
        QByteArray line;
        std::optional<qint32> value;
    };
    // Spaces before and after the number are accepted, but a tab or LF is not, nor is a space
    // inside it. One sign is allowed, and the value must fit in 32 bits: 2147483647 is read while
    // 2147483648 is damage. No value in a case means the line must be reported as damaged.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"42  ", 42},
        {"  -7  ", -7},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"1.5", std::nullopt},
        {"1,5", std::nullopt},
        {"1 000", std::nullopt},
        {"- 1", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"5\n", std::nullopt},
        {"\t5", std::nullopt},
    };
    const qint64 line = countLine(13, 7);
    for (const Case& c : cases) {
        const QByteArray bytes = baseWith({{1, "G"}, {line, c.line}});
        writeFile(bytes);
        Recorder seen;
        // The last count comes after the damaged line. Its old value must still disappear, which
        // shows that damage empties the tables beyond the point where reading stopped.
        db.setLessonCount(25, 30, 99);
        store::ReadBase(db, seen.actions());
        if (c.value) {
            EXPECT_TRUE(seen.messages.isEmpty()) << c.line.toStdString();
            EXPECT_EQ(db.LessonCount(13, 7), *c.value) << c.line.toStdString();
            EXPECT_EQ(db.GroupName(1), "G");
        } else {
            EXPECT_EQ(seen.messages, QStringList{damaged(line, false)}) << c.line.toStdString();
            EXPECT_EQ(seen.updates, 1);
            // Not half loaded: the name read before the damaged line is gone again.
            EXPECT_EQ(db.GroupName(1), "") << c.line.toStdString();
            EXPECT_EQ(db.LessonCount(25, 30), 0);
            // Reporting damage must leave the file as it was found.
            EXPECT_TRUE(fileBytes() == bytes);
        }
    }
}

TEST_F(TextDatabaseTest, AShortFileIsDamageAtTheFirstMissingLine) {
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 line;
    };
    const QByteArray full = baseWith({{1, "G"}});
    const Case cases[] = {
        {"empty file", "", 1},
        {"only a name, no line end", "G", 2},
        {"cut inside block B", full.left(2 * 1000000), 1000001},
        {"blocks A and B only", full.left(kBlocksAB * 2 + 1), 3002526},
        {"one line short", full.left(full.size() - 3), 3003275},
    };
    for (const Case& c : cases) {
        writeFile(c.bytes);
        // Old values go in before each reading, so the check for empty tables proves that they
        // were cleared. The flag set next must outlast that clearing.
        fillCorners(db);
        db.setOtchislen(1, 1, "да");
        Recorder seen;
        store::ReadBase(db, seen.actions());
        EXPECT_EQ(seen.messages, QStringList{damaged(c.line, true)}) << c.name;
        EXPECT_EQ(seen.updates, 1) << c.name;
        expectStoredEmpty(db);
        EXPECT_EQ(db.Otchislen(1, 1), "да") << c.name;
        EXPECT_TRUE(fileBytes() == c.bytes) << c.name;
    }
}

// A value holds at most 32,767 characters: a line beyond 1 MB (a file without line ends, say)
// is damage at that line, found before the line is held whole.
TEST_F(TextDatabaseTest, ALineLongerThanOneMegabyteIsDamageAtThatLine) {
    // The limit counts the bytes of a line without its line end: 1,048,576 are accepted and one
    // more is damage. Leading blanks count as well, so 1,048,575 blanks and a "7" give 7, while
    // one blank more is too long.
    constexpr qint64 kMax = qint64{1} << 20;
    struct Case {
        const char* name;
        qint64 line;
        QByteArray text;
        // The value read when the line is not too long.
        std::function<qint64(const GradeStore&)> read;
        qint64 value;
    };
    // An empty function marks the cases that must be reported as damage; the loop tells the two
    // kinds apart by testing c.read.
    const auto damage = std::function<qint64(const GradeStore&)>();
    const Case cases[] = {
        {"a group name of 1 MB", 1, QByteArray(kMax, 'x'),
         [](const GradeStore& s) { return s.GroupName(1).size(); }, kMax},
        {"a student name a byte longer", 2, QByteArray(kMax + 1, 'x'), damage, 0},
        {"an entry of 1 MB", entryLine(25, 40, 30, 100), QByteArray(kMax, 'x'),
         [](const GradeStore& s) { return s.Ocenki(25, 40, 30, 100).size(); }, kMax},
        {"an entry far longer", entryLine(13, 20, 15, 50), QByteArray(3 * kMax, 'x'), damage, 0},
        {"a lesson count after blanks, 1 MB in all", countLine(1, 1),
         QByteArray(kMax - 1, ' ') + "7",
         [](const GradeStore& s) { return qint64{s.LessonCount(1, 1)}; }, 7},
        {"a lesson count after more blanks", countLine(25, 30), QByteArray(kMax, ' ') + "7", damage,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(baseWith({{c.line, c.text}}));
        fillCorners(db);
        Recorder seen;
        store::ReadBase(db, seen.actions());
        if (!c.read) {
            EXPECT_EQ(seen.messages,
                      QStringList{QString("Файл базы %1 повреждён: строка %2 длиннее "
                                          "1 МБ. База не загружена.")
                                      .arg(path())
                                      .arg(c.line)});
            EXPECT_EQ(seen.updates, 1);
            expectStoredEmpty(db);
        } else {
            EXPECT_TRUE(seen.messages.isEmpty()) << seen.messages.join("\n").toStdString();
            EXPECT_EQ(seen.updates, 0);
            EXPECT_EQ(c.read(db), c.value);
        }
    }

    // Neither is a file of 3 MB without a line end read whole.
    writeFile(QByteArray(3 * kMax, 'x'));
    Recorder seen;
    store::ReadBase(db, seen.actions());
    EXPECT_EQ(seen.messages,
              QStringList{QString("Файл базы %1 повреждён: строка 1 длиннее 1 МБ. База не "
                                  "загружена.")
                              .arg(path())});
}

TEST_F(TextDatabaseTest, AMissingFileReadsNothingAndOffersTheUpdate) {
    // Without a file there is nothing to replace the register with, so its contents stay. This
    // differs from damage, which empties the tables.
    db.setGroupName(5, "kept");
    // The order matters: the first pass runs with no file at all, and the second puts a folder
    // under the file's name, which must be treated the same way.
    for (const bool asFolder : {false, true}) {
        if (asFolder) {
            ASSERT_TRUE(QDir(tmp.path()).mkpath("data/base/base.txt"));
        }
        Recorder seen;
        store::ReadBase(db, seen.actions());
        EXPECT_EQ(seen.updates, 1);
        EXPECT_TRUE(seen.messages.isEmpty());
        EXPECT_EQ(db.GroupName(5), "kept");
    }
    GradeStore fresh(Edition::Current);
    fresh.AppPath = tmp.path() + "/nowhere";
    Recorder seen;
    store::ReadBase(fresh, seen.actions());
    EXPECT_EQ(seen.updates, 1);
    expectStoredEmpty(fresh);
}

// A FIFO has no writer: an open that waited for one would never return.
TEST_F(TextDatabaseTest, AFifoInPlaceOfTheFileIsNoDatabase) {
    db.setGroupName(5, "kept");
    testsupport::makeFifo(path());
    testsupport::Watchdog watchdog;
    store::ReadBase(db, recorder.actions());
    EXPECT_EQ(recorder.updates, 1);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(db.GroupName(5), "kept");
    // ReloadBase reports the same FIFO as a failure to open, where ReadBase asked for the update
    // instead.
    try {
        store::ReloadBase(db, recorder.actions());
        FAIL() << "no failure";
    } catch (const platform::ExternalFailure& f) {
        EXPECT_EQ(f.message(), "Не удалось открыть файл " + path() + " для чтения.");
    }
}

TEST_F(TextDatabaseTest, ReloadBaseReadsWithoutLookingUpAndDamageIsHandledAlike) {
    try {
        store::ReloadBase(db, recorder.actions());
        FAIL() << "no failure";
    } catch (const platform::ExternalFailure& f) {
        EXPECT_EQ(f.message(), "Не удалось открыть файл " + path() + " для чтения.");
    }
    // The update request belongs to ReadBase when the file is absent; here the exception is the
    // whole report.
    EXPECT_EQ(recorder.updates, 0);

    writeFile(baseWith({{2, cp1251("Петров")}, {3003275, "12"}}));
    store::ReloadBase(db, recorder.actions());
    EXPECT_EQ(db.StudName(1, 1), "Петров");
    EXPECT_EQ(db.LessonCount(25, 30), 12);

    writeFile(baseWith({{2, cp1251("Петров")}}, 10));
    store::ReloadBase(db, recorder.actions());
    EXPECT_EQ(recorder.messages, QStringList{damaged(11, true)});
    EXPECT_EQ(recorder.updates, 1);
    EXPECT_EQ(db.StudName(1, 1), "");
}

TEST_F(TextDatabaseTest, TheTestButtonsWriteAndReadBlocksAAndBOnly) {
    db.setGroupName(25, "ДРН");
    db.setOcenki(25, 40, 30, 100, "5");
    db.setLessonCount(1, 1, 40);
    store::SaveBaseTest(db);
    const QByteArray written = fileBytes();
    // 3,002,525 blank lines of 2 bytes, plus three bytes for the Cyrillic name and one for the
    // "5". The lesson count of 40 leaves no trace.
    EXPECT_EQ(written.size(), 3002525 * 2 + 4);
    EXPECT_TRUE(written == baseWith({{groupLine(25), "\xc4\xd0\xcd"}, {3002525, "5"}}, kBlocksAB));

    GradeStore loaded(Edition::Current);
    loaded.AppPath = db.AppPath;
    loaded.setLessonCount(1, 1, 7);
    store::ReadBaseTest(loaded, recorder.actions());
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(loaded.GroupName(25), "ДРН");
    EXPECT_EQ(loaded.Ocenki(25, 40, 30, 100), "5");
    // The 7 was set before reading, and the file has no line for it.
    EXPECT_EQ(loaded.LessonCount(1, 1), 7);  // block C is not read

    // The start-up reader finds the file written by the test button too short.
    store::ReadBase(loaded, recorder.actions());
    EXPECT_EQ(recorder.messages, QStringList{damaged(3002526, true)});
    EXPECT_EQ(loaded.GroupName(25), "");

    // The test reader needs blocks A and B whole, and nothing of block C.
    writeFile(written.left(written.size() - 3));
    Recorder seen;
    loaded.setLessonCount(1, 1, 7);
    store::ReadBaseTest(loaded, seen.actions());
    EXPECT_EQ(seen.messages, QStringList{damaged(3002525, true)});
    EXPECT_EQ(seen.updates, 1);
    expectStoredEmpty(loaded);

    QFile::remove(path());
    EXPECT_THROW(store::ReadBaseTest(loaded, seen.actions()), platform::ExternalFailure);
}

TEST_F(TextDatabaseTest, SavingReplacesTheFileFoundWithoutRegardToCase) {
    // Leaves a tree that differs from data/base/base.txt in letter case alone. Saving has to find
    // and replace that file under its own spelling, not put a second one beside it.
    ASSERT_TRUE(QDir(tmp.path() + "/data").removeRecursively());
    ASSERT_TRUE(QDir(tmp.path()).mkpath("DATA/Base"));
    const QString oldPath = tmp.path() + "/DATA/Base/BASE.TXT";
    QFile old(oldPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents\r\n");
    old.close();

    db.setGroupName(1, "новое");
    store::SaveBase(db);
    EXPECT_EQ(store::basePath(db.AppPath), oldPath);
    EXPECT_EQ(QDir(tmp.path() + "/DATA/Base").entryList(QDir::Files | QDir::Hidden),
              QStringList{"BASE.TXT"});
    QFile again(oldPath);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll() == baseWith({{1, "\xed\xee\xe2\xee\xe5"}}));
}

TEST_F(TextDatabaseTest, AMissingFolderSavesNothing) {
    // The inner folder goes first, then its parent, so both removals have something to remove.
    // Either way the message names the full data/base path and saving must not create folders.
    for (const char* remove : {"data/base", "data"}) {
        ASSERT_TRUE(QDir(tmp.path() + "/" + remove).removeRecursively());
        try {
            store::SaveBase(db);
            FAIL() << "no failure";
        } catch (const platform::ExternalFailure& f) {
            EXPECT_EQ(f.message(),
                      "Папка не найдена: " + tmp.path() + "/data/base. База не сохранена.");
        }
        EXPECT_THROW(store::SaveBaseTest(db), platform::ExternalFailure);
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/data/base"));
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(TextDatabaseTest, AFolderInThePlaceOfTheFileIsAFailureThatLeavesIt) {
    ASSERT_TRUE(QDir(tmp.path()).mkpath("data/base/base.txt"));
    try {
        store::SaveBase(db);
        FAIL() << "no failure";
    } catch (const platform::ExternalFailure& f) {
        // The failure comes at the replacing step, with the system's error for a directory. The
        // listing below shows that nothing temporary stays behind.
        EXPECT_EQ(f.message(), "Не удалось заменить файл " + path() + ": " + reason(EISDIR) +
                                   ". База не сохранена, прежний файл не изменён.");
    }
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(baseFolder(), QStringList{"base.txt"});
}

// A write that fails partway (here the file size limit) leaves the old database whole.
TEST_F(TextDatabaseTest, AWriteFailingPartwayLeavesTheOldFileAsItWas) {
    db.setGroupName(1, "old");
    store::SaveBase(db);
    const QByteArray before = fileBytes();

    fillAll(db, "new");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with EFBIG instead, an error the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, because an unprivileged process can raise that again but not
    // the hard one. At 1 MB it stops a save of more than 6 MB partway.
    limited.rlim_cur = 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString message;
    try {
        store::SaveBase(db);
    } catch (const platform::ExternalFailure& f) {
        message = f.message();
    }
    // The limit applies to any file this process writes, so it is lifted before the checks. If no
    // failure was thrown, message is still empty and the comparison below fails.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "Не удалось записать файл " + path() + ": " + reason(EFBIG) +
                           ". База не сохранена, прежний файл не изменён.");
    EXPECT_TRUE(fileBytes() == before);
    EXPECT_EQ(baseFolder(), QStringList{"base.txt"});
}

// A sync that fails (EIO, or a network share's quota, reported only then) is a failed save.
TEST_F(TextDatabaseTest, AFailedSyncIsAFailedSaveThatKeepsTheOldFile) {
    db.setGroupName(1, "old");
    store::SaveBase(db);
    const QByteArray before = fileBytes();

    fillAll(db, "new");
    platform::FileCalls failingSync;
    // Stands in for the system call and sets errno as the real one would. The other members of
    // FileCalls stay as constructed, so the failure appears at the sync.
    failingSync.fdatasync = [](int) {
        errno = EIO;
        return -1;
    };
    QString message;
    try {
        store::SaveBase(db, failingSync);
    } catch (const platform::ExternalFailure& f) {
        message = f.message();
    }
    EXPECT_EQ(message, "Не удалось записать файл " + path() + ": " + reason(EIO) +
                           ". База не сохранена, прежний файл не изменён.");
    EXPECT_TRUE(fileBytes() == before);
    EXPECT_EQ(baseFolder(), QStringList{"base.txt"});
}

// Reading follows a link at the file's name (the user's own set-up); saving replaces the link
// and never writes where it points.
TEST_F(TextDatabaseTest, ALinkAtTheFileIsReadThroughAndReplacedBySaving) {
    testsupport::TempFolder outside;
    const QString target = outside.path() + "/base.txt";
    const QByteArray outsideBytes = baseWith({{1, "outside"}});
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(outsideBytes);
    }
    ASSERT_TRUE(QFile::link(target, path()));
    store::ReadBase(db, recorder.actions());
    EXPECT_EQ(db.GroupName(1), "outside");

    db.setGroupName(1, "inside");
    store::SaveBase(db);
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(fileBytes() == baseWith({{1, "inside"}}));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == outsideBytes);

    // A link to nowhere creates nothing where it points.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::link(outside.path() + "/elsewhere.txt", path()));
    store::SaveBase(db);
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(fileBytes() == baseWith({{1, "inside"}}));
    EXPECT_EQ(
        QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"base.txt"});
}

// Where the file system has no unnamed files, a killed save leaves its named temporary file;
// the next save removes those and only those.
TEST_F(TextDatabaseTest, SavingRemovesWhatInterruptedSavesLeftAndNothingElse) {
    // Both names end in six letters or digits after "part-". The first name to be kept shares the
    // prefix but has four, and the others lack the leading dot and prefix.
    const QStringList left = {".base.txt.part-Ab12Cd", ".base.txt.part-0Zz9yY"};
    const QStringList kept = {".base.txt.part-keep", "base.txt.Ab12Cd", "base.txt.backup",
                              "notes.txt"};
    for (const QString& name : left + kept) {
        QFile f(tmp.path() + "/data/base/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(baseWith({{1, "half"}}).left(1000000));
    }
    db.setGroupName(1, "new");
    store::SaveBase(db);
    QStringList expected = kept + QStringList{"base.txt"};
    // The folder listing comes back ordered by name, so the expected list is sorted to match.
    expected.sort();
    EXPECT_EQ(baseFolder(), expected);
    EXPECT_TRUE(fileBytes() == baseWith({{1, "new"}}));
}

// The earlier edition has no expulsion flags; its file and readers are the same.
TEST_F(TextDatabaseTest, TheEarlierEditionWritesAndReadsTheSameFile) {
    fillCorners(db);
    store::SaveBase(db);
    const QByteArray current = fileBytes();

    GradeStore earlier(Edition::Earlier);
    earlier.AppPath = db.AppPath;
    store::ReadBase(earlier, recorder.actions());
    EXPECT_TRUE(recorder.messages.isEmpty());
    expectSameStored(earlier, db);
    store::SaveBase(earlier);
    // Saving what was just read gives back the same bytes, so either edition can use a file
    // written by the other.
    EXPECT_TRUE(fileBytes() == current);
}
