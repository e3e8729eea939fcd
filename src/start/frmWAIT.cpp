#include "start/frmWAIT.h"

#include "store/Otchislen.h"
#include "program/Program.h"

frmWAIT::frmWAIT(Program& program)
    : Form(program.runtime(), QStringLiteral("frmWAIT")), program_(program) {}

void frmWAIT::build(forms::Window& w) {
    w.setCaption(QString());
    w.setControlBox(false);
    w.setBorder(forms::Border::FixedSingle);
    w.setClientSize(3705, 1515);
    w.setStartPosition(forms::StartPosition::CenterScreen);
    Метка1 = w.add<forms::Label>(QStringLiteral("Метка1"), 600, 240, 2655, 1095);
    Метка1->setCaption(QStringLiteral("Читаю базу . Подождите..."));
    Метка1->setForeColor(QColor(0, 0, 255));
    Метка1->setFont({QStringLiteral("MS Sans Serif"), 18, true});
}

void frmWAIT::Form_Load() {
    store::LoadOtchislen(program_.store, program_.spreadsheets(), program_.regional(),
                         [this](const QString& message) { program_.runtime().showError(message); });
}
