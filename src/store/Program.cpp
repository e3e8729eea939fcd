/*
 * Assembles the program and starts it. The services supply the folders, clock, launcher and hooks
 * from which the constructor sets up the runtime and the spreadsheet factory. run hands Main to
 * the runtime; Main sets the store's folder and selection, shows the splash modally and then opens
 * the main window.
 */
#include "store/Program.h"

#include <QCoreApplication>
#include <QDir>

#include "import/frmRENEW.h"
#include "store/frmGroup.h"
#include "store/frmSPLAH.h"

Program::Services Program::desktopServices() {
    Services services;
    // Needs the application object to exist already, as Qt gives an empty path without it.
    services.programFolder = QCoreApplication::applicationDirPath();
    services.homeFolder = QDir::homePath();
    services.now = [] { return QDateTime::currentDateTime(); };
    services.launcher = std::make_unique<platform::xls::CalcLauncher>();
    forms::translateQtTexts(services.regional.locale());
    services.hooks = forms::Runtime::desktopHooks();
    return services;
}

QString Program::title(store::Edition edition) {
    return edition == store::Edition::Current ? QStringLiteral("Kelvane")
                                              : QStringLiteral("Orsolin");
}

// The parameter is moved from, so the later members read services_ instead; it must be declared
// ahead of them, since members are initialized in declaration order.
Program::Program(store::Edition edition, Services services)
    : store(edition),
      services_(std::move(services)),
      runtime_(title(edition), services_.hooks),
      spreadsheets_(*services_.launcher) {}

Program::~Program() = default;

void Program::Main() {
    store.AppPath = programFolder();
    store.CurPredm = 1;
    store.CurStud = 1;
    store.CurGroup = 1;
    form<frmSPLAH>().showModal();
    showMainWindow();
}

void Program::showMainWindow() {
    auto& main = form<frmGroup>();
    main.show();
    // Shown first, from within that Load, the update window would stand behind the main
    // window's three empty lists.
    if (auto* update = existingForm<frmRENEW>(); update != nullptr && update->isVisible()) {
        update->bringInFrontOf(main);
    }
}

int Program::run() {
    return runtime_.run([this] { Main(); });
}
