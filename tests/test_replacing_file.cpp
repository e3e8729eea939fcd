#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include "platform/Failure.h"
#include "platform/ReplacingFile.h"

using platform::ReplacingFile;

namespace {

class ReplacingFileTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString at(const QString& name) const { return tmp.path() + u'/' + name; }

    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every entry of the folder, hidden ones included.
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

}  // namespace

TEST_F(ReplacingFileTest, WritesANewFileAndReplacesAnEarlierOneWhole) {
    platform::replaceFile(at("r.txt"), "first\r\nreport\r\n");
    EXPECT_EQ(bytesOf(at("r.txt")), "first\r\nreport\r\n");
    platform::replaceFile(at("r.txt"), "2\r\n");
    EXPECT_EQ(bytesOf(at("r.txt")), "2\r\n");
    EXPECT_EQ(entries(tmp.path()), QStringList{"r.txt"});
}

TEST_F(ReplacingFileTest, TheEarlierFileStaysUntilCommitAndAnAbandonedWriterLeavesNothing) {
    put(at("base.txt"), "old");
    {
        ReplacingFile file(at("base.txt"));
        file.write("new, half written");
        EXPECT_EQ(bytesOf(at("base.txt")), "old");
        EXPECT_EQ(entries(tmp.path()).size(), 2);  // the temporary file beside it
    }
    EXPECT_EQ(bytesOf(at("base.txt")), "old");
    EXPECT_EQ(entries(tmp.path()), QStringList{"base.txt"});
}

TEST_F(ReplacingFileTest, ALinkAtTheNameIsReplacedAndItsTargetKept) {
    QTemporaryDir outside;
    const QString target = outside.path() + QStringLiteral("/target.txt");
    put(target, "outside");
    ASSERT_TRUE(QFile::link(target, at("base.txt")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/missing.txt"), at("dangling.txt")));

    platform::replaceFile(at("base.txt"), "inside");
    platform::replaceFile(at("dangling.txt"), "inside too");

    EXPECT_FALSE(QFileInfo(at("base.txt")).isSymLink());
    EXPECT_EQ(bytesOf(at("base.txt")), "inside");
    EXPECT_EQ(bytesOf(at("dangling.txt")), "inside too");
    EXPECT_EQ(bytesOf(target), "outside");
    EXPECT_EQ(entries(outside.path()), QStringList{"target.txt"});
}

TEST_F(ReplacingFileTest, AMissingFolderIsAFailureNamingItAndCreatesNothing) {
    const QString path = at("print/r.txt");
    std::optional<QString> message;
    try {
        platform::replaceFile(path, "x", QStringLiteral("Отчёт не записан."));
    } catch (const platform::ExternalFailure& failure) {
        message = failure.message();
    }
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains(QDir::toNativeSeparators(at("print")))) << message->toStdString();
    EXPECT_TRUE(message->endsWith(u"Отчёт не записан.")) << message->toStdString();
    EXPECT_TRUE(entries(tmp.path()).isEmpty());
}

TEST_F(ReplacingFileTest, TheNewFileKeepsTheModeOfTheFileItReplaces) {
    put(at("r.txt"), "old");
    ASSERT_TRUE(QFile::setPermissions(at("r.txt"), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadOther));
    platform::replaceFile(at("r.txt"), "new");
    EXPECT_EQ(QFileInfo(at("r.txt")).permissions() &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                   QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
