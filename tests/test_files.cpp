/*
 * Pins down how the program's backslash paths become paths of the real file system and which
 * directory entries count as files. A test builds a small tree in its temporary folder, some of it
 * by system calls on raw bytes, then asks the platform layer to resolve, list, open or refuse
 * names in it. Paths travel as decoded QString values, and the bytes on disk matter when a name is
 * matched or opened, so several tests compare both forms. Entries must exist before a path is
 * resolved, because matching without regard to case works against what is there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Failure.h"
#include "platform/Files.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"

using platform::Path;

namespace {

// Creates an empty file. The ASSERT leaves just this helper when the open fails, so the calling
// test records a fatal failure but runs on.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// GoogleTest builds a new fixture object for each test, so no test sees the entries another one
// made.
class FilesTest : public ::testing::Test {
protected:
    testsupport::TempFolder tmp;
    QString root() const { return tmp.path(); }
};

}  // namespace

TEST_F(FilesTest, ComponentsMatchExistingFoldersWithoutRegardToCase) {
    ASSERT_TRUE(QDir(root()).mkpath("data/base"));
    ASSERT_TRUE(QDir(root()).mkpath("data/Excel"));
    // DATA finds data, EXCEL finds Excel, and the trailing backslash leaves no slash at the end of
    // the result.
    EXPECT_EQ(Path(root()).fixed(u"\\DATA\\EXCEL\\").str(), root() + "/data/Excel");
    EXPECT_EQ(Path(root()).fixed(u"\\data\\base\\base.txt").str(), root() + "/data/base/base.txt");
    // New components keep the case they are written in.
    EXPECT_EQ(Path(root()).fixed(u"\\data\\Info\\").name("ДРН-119").str(),
              root() + "/data/Info/ДРН-119");
}

TEST_F(FilesTest, AnExactSpellingIsPreferredOverACaseInsensitiveOne) {
    ASSERT_TRUE(QDir(root()).mkpath("data/print"));
    ASSERT_TRUE(QDir(root()).mkpath("data/PRINT"));
    EXPECT_EQ(Path(root()).fixed(u"\\data\\PRINT").str(), root() + "/data/PRINT");
    // Print equals neither folder name exactly and both without regard to case; the expected
    // winner is PRINT, the first of the two in byte order.
    EXPECT_EQ(Path(root()).fixed(u"\\data\\Print").str(), root() + "/data/PRINT");
}

TEST_F(FilesTest, NamesFromDataAreRefusedUnlessASingleComponent) {
    // The last name holds a NUL, added as a QChar because a literal would end there; a system call
    // taking a C string would see only the part before it.
    for (const QString& bad : {QString("."), QString(".."), QString("a/b"), QString("..\\..\\etc"),
                               QString("/etc"), QString("ДРН") + QChar(0) + QString("124")}) {
        EXPECT_FALSE(platform::isDataName(bad)) << bad.toStdString();
        EXPECT_THROW(Path(root()).fixed(u"\\data\\print\\").name(bad), platform::NameRefused)
            << bad.toStdString();
        EXPECT_THROW(platform::checkTypedName(bad), platform::NameRefused) << bad.toStdString();
    }
    // A leading dot is no reason to refuse a name, though "." and ".." as whole names are.
    EXPECT_NO_THROW(Path(root()).name(".xls"));
    EXPECT_NO_THROW(Path(root()).name("ДРН-119.txt"));
}

// A group without a name names the file that the desktop would look for: "\data\info\" + ""
// + "\" + "" + ".xls" is data\info\.xls, which the caller then finds missing.
TEST_F(FilesTest, AnEmptyNameFromDataAddsNothingToThePath) {
    const QString group;
    EXPECT_TRUE(platform::isDataName(group));
    EXPECT_EQ(Path(root()).fixed(u"\\data\\info\\").name(group).name(group + ".xls").str(),
              root() + "/data/info/.xls");
    EXPECT_EQ(Path(root()).name(group).str(), root());
}

TEST_F(FilesTest, AnEmptyTypedNameIsRefusedWithTheMessageOfEveryRefusedName) {
    try {
        // The empty name that passes as data above is refused here, where it was typed. FAIL is
        // reached only if nothing is thrown.
        platform::checkTypedName(QString());
        FAIL() << "no failure";
    } catch (const platform::NameRefused& refused) {
        EXPECT_EQ(refused.message(),
                  "Имя «» не может быть именем файла или папки: ничего не "
                  "прочитано и не записано.");
    }
    EXPECT_NO_THROW(platform::checkTypedName("ДРН-119"));
}

TEST_F(FilesTest, PlainFilesAreRegularAndNotHidden) {
    ASSERT_TRUE(QDir(root()).mkpath("sub"));
    touch(root() + "/a.xls");
    touch(root() + "/.hidden.xls");
    EXPECT_TRUE(platform::isPlainFile(root() + "/a.xls"));
    // A regular file, refused for its leading dot alone.
    EXPECT_FALSE(platform::isPlainFile(root() + "/.hidden.xls"));
    EXPECT_FALSE(platform::isPlainFile(root() + "/sub"));
    EXPECT_FALSE(platform::isPlainFile(root() + "/missing.xls"));
}

TEST_F(FilesTest, ListingHoldsPlainFilesSortedWithoutRegardToCase) {
    for (const char* name : {"b.xls", "A.txt", "ДРН-120.xls", "дрн-119.xls", "c", ".hidden"}) {
        touch(root() + "/" + QString::fromUtf8(name));
    }
    // A folder with a workbook's extension must not be listed, and the file inside it shows that
    // the listing does not descend.
    ASSERT_TRUE(QDir(root()).mkpath("folder.xls"));
    touch(root() + "/folder.xls/inner.xls");
    // By code point the capital Д sorts before the small one, which would put 120 ahead of 119;
    // without regard to case 119 comes first.
    const QStringList expected = {"A.txt", "b.xls", "c", "дрн-119.xls", "ДРН-120.xls"};
    EXPECT_EQ(platform::listPlainFiles(root()), expected);
}

TEST_F(FilesTest, ListingAMissingFolderIsAFailureNamingIt) {
    try {
        platform::listPlainFiles(root() + "/DATA/EXCEL");
        FAIL() << "no failure";
    } catch (const platform::ExternalFailure& f) {
        EXPECT_TRUE(f.message().contains("EXCEL")) << f.what();
    }
}

TEST_F(FilesTest, DriveCIsTheFolderThatStandsForItAndNoOtherDriveIsKnown) {
    EXPECT_EQ(platform::drivePath(u"c:\\drn119.txt", root()), root() + "/drn119.txt");
    ASSERT_TRUE(QDir(root()).mkpath("Отчёты"));
    touch(root() + "/Отчёты/DRN119.TXT");
    // Below the folder that stands for the drive, components match existing entries without regard
    // to case, the file name included.
    EXPECT_EQ(platform::drivePath(u"C:\\отчёты\\drn119.txt", root()),
              root() + "/Отчёты/DRN119.TXT");
    // Refused are another drive, a path without a drive with and without its backslash, a drive
    // without a backslash after it, and a letter that only looks like the Latin C.
    for (const char16_t* path : {u"d:\\drn119.txt", u"\\drn119.txt", u"drn119.txt", u"c:drn119.txt",
                                 u"С:\\drn119.txt" /* Cyrillic С */}) {
        const QString shown = QString::fromUtf16(path);
        try {
            platform::drivePath(shown, root());
            ADD_FAILURE() << "no failure for " << shown.toStdString();
        } catch (const platform::ExternalFailure& f) {
            EXPECT_TRUE(f.message().contains(shown)) << f.what();
        }
    }
}

namespace {

// A file under a name of raw bytes, as unpacking an archive made on Windows leaves it.
void touchRaw(const QByteArray& path, const QByteArray& bytes = {}) {
    // The system call takes the name's bytes as they are. QFile would encode a QString first and
    // could not be relied on to produce a name that is not UTF-8.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

// 0xC4 opens a two-byte UTF-8 sequence and 0xD0 cannot continue it, so these bytes do not decode
// as UTF-8.
const QByteArray kDrn124 = "\xc4\xd0\xcd-124.xls";  // "ДРН-124.xls" in Windows-1251

}  // namespace

TEST_F(FilesTest, NamesThatAreNotUtf8AreListedAsWindows1251AndOpenedByTheirOwnBytes) {
    const QByteArray folder = QFile::encodeName(root());
    touchRaw(folder + "/" + kDrn124, "workbook bytes");
    touchRaw(folder + "/\xe0\xe1\xe2.txt");  // "абв.txt"
    touch(root() + "/ДРН-120.xls");
    touch(root() + "/ДРН-130.xls");
    // The two names stored as UTF-8 lie on either side of 124, so the order shows that names of
    // both kinds are sorted together after decoding.
    EXPECT_EQ(platform::listPlainFiles(root()),
              (QStringList{"абв.txt", "ДРН-120.xls", "ДРН-124.xls", "ДРН-130.xls"}));

    const QString shown = root() + "/ДРН-124.xls";
    EXPECT_TRUE(platform::isPlainFile(shown));
    // The shown name leads back to the raw bytes on disk; its UTF-8 encoding would name a file
    // that does not exist.
    EXPECT_EQ(platform::nativePath(shown), folder + "/" + kDrn124);
    EXPECT_EQ(platform::nativePath(root() + "/ДРН-120.xls"),
              QFile::encodeName(root() + "/ДРН-120.xls"));
    QFile file;
    ASSERT_TRUE(platform::openForReading(file, shown));
    EXPECT_EQ(file.readAll(), "workbook bytes");
    EXPECT_EQ(Path(root()).name("дрн-124.XLS").str(), shown);
}

// The personal-data and sick-leave folders are named after the group, so they come from the
// same archive: every component of a path may be such a name.
TEST_F(FilesTest, FoldersNamedInWindows1251AreFollowedComponentByComponent) {
    const QByteArray group = "\xc4\xd0\xcd-124";  // "ДРН-124"
    const QByteArray data = QFile::encodeName(root()) + "/data";
    // mkdir makes one level at a time, so the parents come first.
    ASSERT_EQ(::mkdir(data.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((data + "/info").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((data + "/info/" + group).constData(), 0755), 0);
    ASSERT_EQ(::mkdir((data + "/info/" + group + "/foto").constData(), 0755), 0);
    touchRaw(data + "/info/" + group + "/" + group + ".xls", "record");
    touchRaw(data + "/info/" + group + "/foto/\xc8\xe2\xe0\xed\xee\xe2.jpg");  // "Иванов.jpg"

    const QString book = Path(root()).fixed(u"\\data\\info\\").name("ДРН-124").name("ДРН-124.xls");
    EXPECT_EQ(book, root() + "/data/info/ДРН-124/ДРН-124.xls");
    EXPECT_TRUE(platform::isPlainFile(book));
    QFile file;
    ASSERT_TRUE(platform::openForReading(file, book));
    EXPECT_EQ(file.readAll(), "record");
    const QString photos = Path(root()).fixed(u"\\data\\info\\").name("ДРН-124").fixed(u"\\foto\\");
    EXPECT_EQ(platform::listPlainFiles(photos), QStringList{"Иванов.jpg"});
    EXPECT_TRUE(platform::isPlainFile(Path(photos).name("Иванов.jpg")));
    EXPECT_FALSE(platform::isPlainFile(Path(photos).name("Петров.jpg")));
}

TEST_F(FilesTest, OwnerFilesOfOpenWorkbooksAndTheFolderFilesOfWindowsAreHidden) {
    for (const char* name :
         {"~$ДРН-124.xls", "Thumbs.db", "THUMBS.DB", "desktop.ini", "Desktop.ini", ".hidden"}) {
        touch(root() + "/" + QString::fromUtf8(name));
        EXPECT_FALSE(platform::isPlainFile(root() + "/" + QString::fromUtf8(name))) << name;
    }
    // The owner file under a raw name must be missing from the listing below too, so the "~$"
    // prefix counts whatever the name's encoding.
    touchRaw(QFile::encodeName(root()) + "/~$" + kDrn124);
    // Near misses that stay visible: "~" without "$", "~$" not at the start, and the Windows names
    // with a further extension.
    for (const char* name : {"~ДРН-125.xls", "a~$b.xls", "Thumbs.db.xls", "desktop.ini.bak"}) {
        touch(root() + "/" + QString::fromUtf8(name));
    }
    EXPECT_EQ(platform::listPlainFiles(root()),
              (QStringList{"a~$b.xls", "desktop.ini.bak", "Thumbs.db.xls", "~ДРН-125.xls"}));
}

TEST_F(FilesTest, OpeningForReadingRefusesFoldersAndMissingFiles) {
    ASSERT_TRUE(QDir(root()).mkpath("sub"));
    for (const auto& [name, expected] : {std::pair{"sub", EISDIR}, std::pair{"missing", ENOENT}}) {
        QFile file;
        int error = 0;
        EXPECT_FALSE(platform::openForReading(file, root() + "/" + name, &error)) << name;
        EXPECT_EQ(error, expected) << name;
        EXPECT_FALSE(file.isOpen());
    }
}

// What stands where a file is expected but is none: no plain file, not listed, and opening it
// neither blocks nor succeeds, failing as a missing file does.
TEST_F(FilesTest, AFifoSocketOrDeviceIsNoFileAndOpeningItNeverBlocks) {
    touch(root() + "/regular.jpg");
    testsupport::makeFifo(root() + "/fifo.jpg");
    testsupport::makeSocket(root() + "/socket.jpg");
    // A relative target is resolved from the folder that holds the link, so the plain file name is
    // enough.
    const auto link = [this](const char* target, const char* name) {
        ASSERT_EQ(::symlink(target, QFile::encodeName(root() + "/" + name).constData()), 0);
    };
    link("fifo.jpg", "to-fifo.jpg");
    link("/dev/null", "device.jpg");
    link("regular.jpg", "to-regular.jpg");
    for (const char* name : {"fifo.jpg", "socket.jpg", "to-fifo.jpg", "device.jpg"}) {
        SCOPED_TRACE(name);
        const QString path = root() + "/" + name;
        EXPECT_FALSE(platform::isPlainFile(path));
        QFile file;
        int error = 0;
        {
            // Opening a FIFO for reading normally waits for a writer. The inner scope limits the
            // watchdog to this one call.
            testsupport::Watchdog watchdog;
            EXPECT_FALSE(platform::openForReading(file, path, &error));
        }
        EXPECT_EQ(error, ENOENT);
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(platform::listPlainFiles(root()), (QStringList{"regular.jpg", "to-regular.jpg"}));
    EXPECT_TRUE(platform::isPlainFile(root() + "/to-regular.jpg"));

    // What it opens reads as any file does, with blocking reads again.
    QFile file;
    ASSERT_TRUE(platform::openForReading(file, root() + "/to-regular.jpg"));
    // The non-blocking flag must be off on the opened descriptor, or later reads could return
    // early instead of waiting.
    EXPECT_EQ(::fcntl(file.handle(), F_GETFL) & O_NONBLOCK, 0);
}
