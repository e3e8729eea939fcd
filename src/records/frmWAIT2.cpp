#include "records/frmWAIT2.h"

#include "program/Program.h"

frmWAIT2::frmWAIT2(Program& program) : Form(program.runtime(), QStringLiteral("frmWAIT2")) {}

void frmWAIT2::build(forms::Window& w) {
    // The caption is never seen: the banner has no title bar.
    w.setCaption(QStringLiteral("Подож"));
    w.setBorder(forms::Border::None);
    w.setControlBox(false);
    w.setShowInTaskbar(false);
    w.setBackColor(QColor(0, 0, 0));
    w.setClientSize(3375, 585);
    w.setStartPosition(forms::StartPosition::CenterScreen);
    Label1 = w.add<forms::Label>(QStringLiteral("Label1"), 0, 0, 3330, 555);
    Label1->setForeColor(QColor(0, 0, 255));
    Label1->setBackColor(QColor(0, 0, 0));
    Label1->setFont({QStringLiteral("MS Sans Serif"), 24, true});
    Label1->setAutoSize(true);
    Label1->setCaption(QStringLiteral("ПОДОЖДИТЕ"));
}
