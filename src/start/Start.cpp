#include "start/Start.h"

#include "import/frmRENEW.h"
#include "program/Program.h"
#include "start/frmGroup.h"
#include "start/frmSPLAH.h"

namespace start {

void install(Program& program) {
    program.setMainWindow(program.form<frmGroup>());
}

void Main(Program& program) {
    install(program);
    auto& store = program.store;
    store.AppPath = program.programFolder();
    store.CurPredm = 1;
    store.CurStud = 1;
    store.CurGroup = 1;
    program.form<frmSPLAH>().showModal();
    showMainWindow(program);
}

void showMainWindow(Program& program) {
    auto& main = program.form<frmGroup>();
    main.show();
    // Shown first, from within that Load, the update window would stand behind the main
    // window's three empty lists.
    if (auto* update = program.existingForm<frmRENEW>(); update != nullptr && update->isVisible()) {
        update->bringInFrontOf(main);
    }
}

int run(Program& program) {
    return program.runtime().run([&program] { Main(program); });
}

}  // namespace start
