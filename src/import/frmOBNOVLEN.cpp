#include "import/frmOBNOVLEN.h"

#include "program/Program.h"

frmOBNOVLEN::frmOBNOVLEN(Program& program)
    : Form(program.runtime(), QStringLiteral("frmOBNOVLEN")) {}

void frmOBNOVLEN::build(forms::Window& w) {
    w.setCaption(QString());
    w.setControlBox(false);
    w.setBorder(forms::Border::FixedSingle);
    w.setClientSize(4950, 1305);
    w.setStartPosition(forms::StartPosition::CenterScreen);
    Метка1 = w.add<forms::Label>(QStringLiteral("Метка1"), 120, 120, 4695, 1095);
    Метка1->setCaption(QStringLiteral("Идет обновление базы. Ждать придется долго..."));
    Метка1->setForeColor(QColor(0, 0, 192));
    Метка1->setFont({QStringLiteral("MS Sans Serif"), 18, true});
}
