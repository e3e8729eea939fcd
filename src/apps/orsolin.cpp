// Orsolin: the earlier edition of the grade-book viewer.
#include <QApplication>

#include "store/Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Program program(store::Edition::Earlier, Program::desktopServices());
    return program.run();
}
