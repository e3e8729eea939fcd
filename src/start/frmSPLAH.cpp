/*
 * Shows the splash picture and closes itself by a timer. Main shows this window modally, so the
 * unload in the timer handler is what lets the start go on to the main window.
 */
#include "start/frmSPLAH.h"

#include "program/Program.h"
#include "start/SplashPicture.h"

frmSPLAH::frmSPLAH(Program& program)
    : Form(program.runtime(), QStringLiteral("frmSPLAH")), program_(program) {}

void frmSPLAH::build(forms::Window& w) {
    w.setCaption(QString());
    w.setControlBox(false);
    w.setBorder(forms::Border::FixedSingle);
    w.setStartPosition(forms::StartPosition::CenterScreen);
    w.setBackColor(Qt::black);
    const QImage picture = store::splashPicture(program_.edition());
    if (program_.current()) {
        w.setClientSize(5925, 5775);
        w.setPicture(picture);
        Часы1 = w.addTimer(QStringLiteral("Часы1"));
        Часы1->setInterval(1000);
    } else {
        w.setClientSize(6345, 4635);
        Рисунок1 = w.add<forms::PictureBox>(QStringLiteral("Рисунок1"), 240, 240, 0, 0);
        Рисунок1->setBackColor(Qt::black);
        // The box is created 0 by 0 and takes its size from the picture, so without this it would
        // show nothing.
        Рисунок1->setAutoSize(true);
        Рисунок1->setPicture(picture);
        Часы1 = Рисунок1->addTimer(QStringLiteral("Часы1"));
        Часы1->setInterval(1500);
    }
    // Attached once for both editions, after either branch has set Часы1.
    Часы1->onTimer([this] { Часы1_Timer(); });
}

void frmSPLAH::Часы1_Timer() {
    unload();
}
