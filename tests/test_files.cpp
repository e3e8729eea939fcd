#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Failure.h"
#include "platform/Files.h"

using platform::Path;

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

class FilesTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString root() const { return tmp.path(); }
};

}  // namespace

TEST_F(FilesTest, ComponentsMatchExistingFoldersWithoutRegardToCase) {
    ASSERT_TRUE(QDir(root()).mkpath("data/base"));
    ASSERT_TRUE(QDir(root()).mkpath("data/Excel"));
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
    EXPECT_EQ(Path(root()).fixed(u"\\data\\Print").str(), root() + "/data/PRINT");
}

TEST_F(FilesTest, NamesFromDataAreRefusedUnlessASingleComponent) {
    for (const QString& bad : {QString(), QString("."), QString(".."), QString("a/b"),
                               QString("..\\..\\etc"), QString("/etc")}) {
        EXPECT_THROW(Path(root()).fixed(u"\\data\\print\\").name(bad), platform::NameRefused)
            << bad.toStdString();
    }
    EXPECT_NO_THROW(Path(root()).name(".xls"));
    EXPECT_NO_THROW(Path(root()).name("ДРН-119.txt"));
}

TEST_F(FilesTest, PlainFilesAreRegularAndNotHidden) {
    ASSERT_TRUE(QDir(root()).mkpath("sub"));
    touch(root() + "/a.xls");
    touch(root() + "/.hidden.xls");
    EXPECT_TRUE(platform::isPlainFile(root() + "/a.xls"));
    EXPECT_FALSE(platform::isPlainFile(root() + "/.hidden.xls"));
    EXPECT_FALSE(platform::isPlainFile(root() + "/sub"));
    EXPECT_FALSE(platform::isPlainFile(root() + "/missing.xls"));
}

TEST_F(FilesTest, ListingHoldsPlainFilesSortedWithoutRegardToCase) {
    for (const char* name : {"b.xls", "A.txt", "ДРН-120.xls", "дрн-119.xls", "c", ".hidden"}) {
        touch(root() + "/" + QString::fromUtf8(name));
    }
    ASSERT_TRUE(QDir(root()).mkpath("folder.xls"));
    touch(root() + "/folder.xls/inner.xls");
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
    EXPECT_EQ(platform::drivePath(u"C:\\отчёты\\drn119.txt", root()),
              root() + "/Отчёты/DRN119.TXT");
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
