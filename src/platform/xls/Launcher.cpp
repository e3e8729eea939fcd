#include "platform/xls/Launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/Failure.h"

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

}  // namespace

CalcLauncher::CalcLauncher(QStringList searchPaths) : searchPaths_(std::move(searchPaths)) {}

void CalcLauncher::openWorkbook(const QString& path) {
    // An absolute path never begins with "-", so it cannot be taken for an option.
    const QString file = QFileInfo(path).absoluteFilePath();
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
        arguments << file;
        if (!QProcess::startDetached(program, arguments)) {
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
