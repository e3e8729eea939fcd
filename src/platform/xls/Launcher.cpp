#include "platform/xls/Launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

#include "platform/Failure.h"
#include "platform/Files.h"

namespace platform::xls {
namespace {

struct Candidate {
    const char* program;
    const char* option;  // nullptr: none
};

constexpr Candidate kCandidates[] = {
    {"localc", nullptr},
    {"libreoffice", "--calc"},
    {"soffice", "--calc"},
};

// A name stored in Windows-1251 reaches the program only as a file URL, which carries its
// bytes percent-encoded; nullopt for a path that its UTF-8 form opens.
std::optional<QString> nativeUrl(const QString& absolutePath) {
    const QByteArray native = platform::nativePath(absolutePath);
    if (native == QFile::encodeName(absolutePath)) {
        return std::nullopt;
    }
    return QString::fromLatin1("file://" + native.toPercentEncoding("/"));
}

}  // namespace

QString calcJumpUrl(const QString& absolutePath, const QString& sheet) {
    QString quoted = sheet;
    quoted.replace(u'\'', QStringLiteral("''"));
    return nativeUrl(absolutePath)
               .value_or(QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded)) +
           QStringLiteral("#'") + quoted + QStringLiteral("'.A1");
}

CalcLauncher::CalcLauncher(QStringList searchPaths) : searchPaths_(std::move(searchPaths)) {}

void CalcLauncher::openWorkbook(const QString& path, const QString& sheet) {
    // An absolute path never begins with "-", so it cannot be taken for an option.
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    for (const Candidate& c : kCandidates) {
        const QString program =
            QStandardPaths::findExecutable(QString::fromLatin1(c.program), searchPaths_);
        if (program.isEmpty()) {
            continue;
        }
        QStringList arguments;
        if (c.option != nullptr) {
            arguments << QString::fromLatin1(c.option);
        }
        arguments << (sheet.isEmpty() ? nativeUrl(file).value_or(file) : calcJumpUrl(file, sheet));
        // Calc outlives this program: it must not hold its terminal or its output open.
        QProcess calc;
        calc.setProgram(program);
        calc.setArguments(arguments);
        if (!nativeUrl(info.absolutePath())) {
            calc.setWorkingDirectory(info.absolutePath());
        }
        calc.setStandardInputFile(QProcess::nullDevice());
        calc.setStandardOutputFile(QProcess::nullDevice());
        calc.setStandardErrorFile(QProcess::nullDevice());
        if (!calc.startDetached()) {
            throw ExternalFailure(
                QStringLiteral("Не удалось запустить программу для работы с таблицами %1: "
                               "книгу %2 открыть нельзя.")
                    .arg(program, file));
        }
        return;
    }
    throw ExternalFailure(
        QStringLiteral("Не найдена программа для работы с таблицами LibreOffice Calc "
                       "(localc, libreoffice или soffice): книгу %1 открыть нельзя.")
            .arg(file));
}

}  // namespace platform::xls
