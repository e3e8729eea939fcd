#pragma once
#include <QString>
#include <QtGlobal>

#include "platform/forms/Forms.h"

class Program;

namespace platform {
class ReplacingFile;
namespace xls {
class Application;
}
}  // namespace platform

// The converter "Форма1": its Load turns the workbook "ровелин119.xls" in the program's folder
// into the listing "c:\drn119.txt" of the second-semester entries of 30 student rows on eleven
// subject sheets, then ends the program, so the window is never shown. Nothing in the program
// loads it.
class Форма1 : public forms::Form {
public:
    explicit Форма1(Program& program);

    // Writes LessonCnt to the output file as a line of its own, then sets it to 0.
    void zp();
    // Sets LessonCnt to 0.
    void zz();
    // Counts one lesson.
    void za();

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;

private:
    // Selects the sheet "Электроника"; nothing calls it.
    void SelectElectronics();
    // The subject line of the active sheet for row r: the heading, " : " and the entries of
    // the second semester.
    void scanSheet(int r);
    void writeLine(const QString& text);

    Program& program_;
    QString OutLine;
    bool Sem2 = false;
    qint32 LessonCnt = 0;
    // While the Load runs: the spreadsheet instance and the output file.
    platform::xls::Application* excel_ = nullptr;
    platform::ReplacingFile* out_ = nullptr;
};
