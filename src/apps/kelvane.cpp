// Kelvane: the current edition of the grade-book viewer.
#include <QApplication>

#include "program/Program.h"
#include "start/Start.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Program program(store::Edition::Current, Program::desktopServices());
    return start::run(program);
}
