#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/ReplacingFile.h"
#include "support/TempFolder.h"

using platform::FileCalls;
using platform::ReplacingFile;

namespace {

// A folder without unnamed files, as FAT or NTFS through FUSE: the writer names its file.
FileCalls withoutUnnamedFiles(FileCalls calls = {}) {
    // Only this call is replaced, so a fault already placed in the other calls stays in force when
    // both are combined.
    calls.openUnnamed = [](const char*, int, mode_t) {
        errno = EOPNOTSUPP;
        return -1;
    };
    return calls;
}

bool hasUnnamedFiles(const QString& folder) {
    // O_TMPFILE succeeds only where the file system supports it, so the folder is probed directly;
    // the unnamed file disappears when its descriptor closes.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

QString reason(int error) {
    // Expected messages take the system's own wording, so the comparison does not depend on the
    // language of the machine.
    return QString::fromLocal8Bit(std::strerror(error));
}

// The longest name, in bytes, that the folder takes.
qsizetype nameMaxOf(const QString& folder) {
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : 255;
}

bool isUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A name of exactly `size` bytes ending in ".txt": `start`, then `fill` repeated, then as many
// "x" as are still missing.
QByteArray nameOfSize(qsizetype size, QByteArrayView start, QByteArrayView fill) {
    QByteArray name = start.toByteArray();
    while (name.size() + fill.size() + 4 <= size) {
        name += fill;
    }
    return name + QByteArray(size - 4 - name.size(), 'x') + ".txt";
}

class ReplacingFileTest : public ::testing::Test {
protected:
    testsupport::TempFolder tmp;
    QString at(const QString& name) const { return tmp.path() + u'/' + name; }

    static QByteArray bytesOf(const QString& path) {
        QFile f;
        return platform::openForReading(f, path) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every entry of the folder, hidden ones included.
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The same by the bytes of the names, which need not be UTF-8.
    QByteArrayList rawEntries() const {
        QByteArrayList names;
        DIR* dir = ::opendir(QFile::encodeName(tmp.path()).constData());
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.append(entry->d_name);
            }
        }
        if (dir) {
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    QString atRaw(const QByteArray& name) const { return at(platform::decodeName(name)); }
    void putRaw(const QByteArray& name, const QByteArray& bytes) const {
        const int fd = ::open((QFile::encodeName(tmp.path()) + '/' + name).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
        ::close(fd);
    }
    // The hidden name under which a writer of `name` that names its file writes it.
    QByteArray temporaryNameOf(const QByteArray& name) const {
        const QByteArrayList before = rawEntries();
        ReplacingFile file(atRaw(name), {}, withoutUnnamedFiles());
        for (const QByteArray& entry : rawEntries()) {
            if (!before.contains(entry)) {
                return entry;
            }
        }
        return {};
    }
    // The message of the ExternalFailure that `f` throws, if any.
    template <class F>
    static std::optional<QString> failureOf(F&& f) {
        try {
            f();
        } catch (const platform::ExternalFailure& failure) {
            return failure.message();
        }
        return std::nullopt;
    }
};

// Each behaviour holds with an unnamed temporary file and with a named one.
class EitherTemporaryFile : public ReplacingFileTest, public ::testing::WithParamInterface<bool> {
protected:
    bool named() const { return GetParam(); }
    FileCalls calls(FileCalls base = {}) const {
        return named() ? withoutUnnamedFiles(std::move(base)) : base;
    }
};

INSTANTIATE_TEST_SUITE_P(Temporary, EitherTemporaryFile, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Named" : "Unnamed"; });

}  // namespace

TEST_P(EitherTemporaryFile, WritesANewFileAndReplacesAnEarlierOneWhole) {
    platform::replaceFile(at("r.txt"), "first\r\nreport\r\n", {}, calls());
    EXPECT_EQ(bytesOf(at("r.txt")), "first\r\nreport\r\n");
    // The second text is shorter than the first, so overwriting in place without truncation would
    // leave a visible tail of the old report.
    platform::replaceFile(at("r.txt"), "2\r\n", {}, calls());
    EXPECT_EQ(bytesOf(at("r.txt")), "2\r\n");
    EXPECT_EQ(entries(tmp.path()), QStringList{"r.txt"});
}

TEST_P(EitherTemporaryFile, TheEarlierFileStaysUntilCommitAndAnAbandonedWriterLeavesNothing) {
    put(at("base.txt"), "old");
    {
        // The inner block destroys the writer without a commit, so the checks after it see what
        // the destructor leaves.
        ReplacingFile file(at("base.txt"), {}, calls());
        file.write("new, half written");
        EXPECT_EQ(bytesOf(at("base.txt")), "old");
        if (named()) {
            EXPECT_EQ(entries(tmp.path()).size(), 2);  // the hidden temporary file beside it
            // The dot sorts before letters, which puts the temporary file first in the listing by
            // name.
            EXPECT_TRUE(entries(tmp.path()).front().startsWith(".base.txt.part-"));
        } else if (hasUnnamedFiles(tmp.path())) {
            EXPECT_EQ(entries(tmp.path()), QStringList{"base.txt"});  // nothing to leave behind
        }
    }
    EXPECT_EQ(bytesOf(at("base.txt")), "old");
    EXPECT_EQ(entries(tmp.path()), QStringList{"base.txt"});
}

TEST_P(EitherTemporaryFile, ALinkAtTheNameIsReplacedAndItsTargetKept) {
    testsupport::TempFolder outside;
    const QString target = outside.path() + QStringLiteral("/target.txt");
    put(target, "outside");
    ASSERT_TRUE(QFile::link(target, at("base.txt")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/missing.txt"), at("dangling.txt")));

    platform::replaceFile(at("base.txt"), "inside", {}, calls());
    platform::replaceFile(at("dangling.txt"), "inside too", {}, calls());

    EXPECT_FALSE(QFileInfo(at("base.txt")).isSymLink());
    EXPECT_EQ(bytesOf(at("base.txt")), "inside");
    EXPECT_EQ(bytesOf(at("dangling.txt")), "inside too");
    EXPECT_EQ(bytesOf(target), "outside");
    EXPECT_EQ(entries(outside.path()), QStringList{"target.txt"});
}

// A sync that fails (EIO, or the quota that a network share reports only then) and a write
// that fails partway are failed writes: the earlier file stays and nothing is left beside it.
TEST_P(EitherTemporaryFile, AFailedSyncOrWriteIsAFailureThatKeepsTheEarlierFile) {
    struct Case {
        const char* what;
        FileCalls fault;
        QString message;
    };
    FileCalls syncFails;
    // Writes still succeed in this case, so the sync is the only call that can make the save fail.
    syncFails.fdatasync = [](int) {
        errno = EIO;
        return -1;
    };
    FileCalls fullAfterAFewBytes;
    // The counter lives in the lambda and adds up over calls. With the texts below, 7 bytes fit
    // under 10, then 7 + 9 = 16 does not; a single joined write of 16 bytes fails as well.
    fullAfterAFewBytes.write = [written = size_t{0}](int fd, const void* data,
                                                     size_t size) mutable -> ssize_t {
        if (written + size > 10) {
            errno = ENOSPC;
            return -1;
        }
        written += size;
        return ::write(fd, data, size);
    };
    const QString path = QDir::toNativeSeparators(at("r.txt"));
    const Case cases[] = {
        {"sync", syncFails,
         "Не удалось записать файл " + path + ": " + reason(EIO) + ". Отчёт не записан."},
        {"write", fullAfterAFewBytes,
         "Не удалось записать файл " + path + ": " + reason(ENOSPC) + ". Отчёт не записан."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(at("r.txt"), "earlier");
        // The writer lives inside the lambda, so the exception has already destroyed it when the
        // folder is listed.
        const auto message = failureOf([&] {
            ReplacingFile file(at("r.txt"), QStringLiteral("Отчёт не записан."), calls(c.fault));
            file.write("0123456");
            file.write("789abcdef");
            file.commit();
        });
        // An empty optional never equals a message, so a save that wrongly succeeds fails here
        // too.
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(bytesOf(at("r.txt")), "earlier");
        EXPECT_EQ(entries(tmp.path()), QStringList{"r.txt"});
    }
}

TEST_F(ReplacingFileTest, AMissingFolderIsAFailureNamingItAndCreatesNothing) {
    const QString path = at("print/r.txt");
    const auto message =
        failureOf([&] { platform::replaceFile(path, "x", QStringLiteral("Отчёт не записан.")); });
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains(QDir::toNativeSeparators(at("print")))) << message->toStdString();
    EXPECT_TRUE(message->endsWith(u"Отчёт не записан.")) << message->toStdString();
    // The absent print folder must not be created on the way to the failure.
    EXPECT_TRUE(entries(tmp.path()).isEmpty());
}

TEST_F(ReplacingFileTest, TheNewFileKeepsTheModeOfTheFileItReplaces) {
    put(at("r.txt"), "old");
    // This is mode 0644, which differs from the owner-only 0600 that temporary files often get, so
    // a mode that is not carried over shows up.
    ASSERT_TRUE(QFile::setPermissions(
        at("r.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    platform::replaceFile(at("r.txt"), "new");
    // The mask drops the bits that Qt reports for the current user, which would otherwise break
    // the comparison.
    EXPECT_EQ(QFileInfo(at("r.txt")).permissions() &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                   QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// What an interrupted writer of the same name left goes; everything else stays: other names,
// names that only look alike, links, folders, and the file of a writer still running.
TEST_F(ReplacingFileTest, ASaveRemovesTheLeftoversOfInterruptedSavesOfThatFileOnly) {
    testsupport::TempFolder outside;
    put(outside.path() + "/target", "outside");
    const QStringList leftovers = {".r.txt.part-Ab12Cd", ".r.txt.part-zzzzzz"};
    const QStringList kept = {".r.txt.part-Ab12C",  ".r.txt.part-Ab12Cd7", ".r.txt.part-Ab_2Cd",
                              "r.txt.part-Ab12Cd",  ".R.TXT.part-Ab12Cd",  ".s.txt.part-Ab12Cd",
                              ".r.txt.part-Link00", ".r.txt.part-Fold00",  ".r.txt.part-Busy00",
                              "notes.txt"};
    for (const QString& name : leftovers + kept) {
        if (name.endsWith("Link00")) {
            ASSERT_TRUE(QFile::link(outside.path() + "/target", at(name)));
        } else if (name.endsWith("Fold00")) {
            ASSERT_TRUE(QDir(tmp.path()).mkdir(name));
        } else {
            put(at(name), "left");
        }
    }
    // A writer in another program holds its file locked while it writes.
    const int busy = ::open(QFile::encodeName(at(".r.txt.part-Busy00")).constData(), O_RDWR);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    platform::replaceFile(at("r.txt"), "new");
    ::close(busy);

    QStringList expected = kept + QStringList{"r.txt"};
    expected.sort();
    EXPECT_EQ(entries(tmp.path()), expected);
    EXPECT_EQ(bytesOf(outside.path() + "/target"), "outside");
}

// Two writers of one name, the second started while the first still writes under a name:
// the second leaves the first's file alone, and both complete.
TEST_F(ReplacingFileTest, AWriterStillRunningKeepsItsTemporaryFile) {
    const QString names[] = {QStringLiteral("r.txt"),
                             QString::fromUtf8(nameOfSize(nameMaxOf(tmp.path()), "", "ж"))};
    for (const QString& name : names) {
        SCOPED_TRACE(name.size());
        ReplacingFile first(at(name), {}, withoutUnnamedFiles());
        first.write("first");
        platform::replaceFile(at(name), "second", {}, withoutUnnamedFiles());
        EXPECT_EQ(bytesOf(at(name)), "second");
        first.commit();
        EXPECT_EQ(bytesOf(at(name)), "first");
        EXPECT_EQ(entries(tmp.path()), QStringList{name});
        ASSERT_TRUE(QFile::remove(at(name)));
    }
}

// A name that the folder takes is written, however little room it leaves for the temporary
// name beside it: in ASCII, in UTF-8 Cyrillic cut inside a letter or between two, and as the
// raw Windows-1251 bytes of an earlier file.
TEST_P(EitherTemporaryFile, ANameUpToTheFoldersLimitIsWrittenAndNothingIsLeftBesideIt) {
    const qsizetype max = nameMaxOf(tmp.path());
    struct Case {
        QByteArray name;
        bool existing;  // an earlier file stands under these bytes
    };
    const Case cases[] = {
        {nameOfSize(max, "", "a"), false},
        {nameOfSize(max - 5, "", "a"), false},
        {nameOfSize(max - 12, "", "a"), false},
        {nameOfSize(max - 13, "", "a"), false},  // the longest with the usual temporary name
        {nameOfSize(max, "", "Я"), false},
        {nameOfSize(max, "x", "Я"), false},
        {nameOfSize(max - 5, "ДРН-", "ё"), false},
        {nameOfSize(max, "\xC4\xD0\xCD-", "\xB8"), true},  // "ДРН-ёёё…" in Windows-1251
        {nameOfSize(max - 8, "", "\xE0\xA8"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name.size() << " bytes: " << c.name.toHex().left(16).constData());
        ASSERT_LE(c.name.size(), max);
        if (c.existing) {
            putRaw(c.name, "earlier");
        }
        {
            ReplacingFile file(atRaw(c.name), {}, calls());
            file.write("first");
            if (named()) {
                const QByteArrayList now = rawEntries();
                ASSERT_EQ(now.size(), c.existing ? 2 : 1);
                const QByteArray& hidden = now.front() == c.name ? now.back() : now.front();
                EXPECT_LE(hidden.size(), max);
                EXPECT_TRUE(hidden.startsWith('.' + c.name.left(max - 40))) << hidden.data();
                EXPECT_EQ(isUtf8(hidden), isUtf8(c.name));
            }
            file.commit();
        }
        platform::replaceFile(atRaw(c.name), "second\r\n", {}, calls());
        EXPECT_EQ(bytesOf(atRaw(c.name)), "second\r\n");
        EXPECT_EQ(rawEntries(), QByteArrayList{c.name});
        ASSERT_EQ(::unlink((QFile::encodeName(tmp.path()) + '/' + c.name).constData()), 0);
    }
}

TEST_P(EitherTemporaryFile, ANameLongerThanTheFolderTakesIsAFailureNamingItThatLeavesNothing) {
    const QString path = at(QString::fromLatin1(nameOfSize(nameMaxOf(tmp.path()) + 1, "", "a")));
    const auto message = failureOf(
        [&] { platform::replaceFile(path, "x", QStringLiteral("Отчёт не записан."), calls()); });
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains(QDir::toNativeSeparators(path))) << message->toStdString();
    EXPECT_TRUE(message->endsWith(reason(ENAMETOOLONG) + QStringLiteral(". Отчёт не записан.")))
        << message->toStdString();
    EXPECT_TRUE(rawEntries().isEmpty());
}

// The shorter temporary name of a long name is the same on every save, so the leftover of an
// interrupted one is found; another long name with the same start has a leftover of its own.
TEST_F(ReplacingFileTest, ASaveRemovesTheLeftoversOfALongNameAndKeepsThoseOfItsNeighbours) {
    const qsizetype max = nameMaxOf(tmp.path());
    const QByteArray name = nameOfSize(max - 5, "ДРН-", "я");
    QByteArray neighbour = name;
    neighbour[neighbour.size() - 5] = 'y';  // the same start, another end
    const QByteArray leftover = temporaryNameOf(name);
    const QByteArray other = temporaryNameOf(neighbour);
    ASSERT_FALSE(leftover.isEmpty());
    ASSERT_NE(leftover, other);
    ASSERT_EQ(rawEntries(), QByteArrayList{});
    EXPECT_EQ(temporaryNameOf(name).chopped(6), leftover.chopped(6));

    const QByteArray stem = leftover.chopped(6);
    const QByteArrayList leftovers = {leftover, stem + "zzzzzz", stem + "Ab12Cd"};
    // The last: the usual temporary name of another final name, the stem without ".part~".
    const QByteArrayList kept = {
        other,           other.chopped(6) + "Ab12Cd", stem + "Ab12C",
        stem + "Ab_2Cd", stem.mid(1) + "Ab12Cd",      stem.chopped(6) + ".part-Ab12Cd"};
    for (const QByteArray& entry : leftovers + kept) {
        putRaw(entry, "left");
    }

    platform::replaceFile(atRaw(name), "new");

    QByteArrayList expected = kept + QByteArrayList{name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rawEntries(), expected);
    EXPECT_EQ(bytesOf(atRaw(name)), "new");
}
