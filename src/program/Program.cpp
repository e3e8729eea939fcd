/*
 * Assembles the services of a run and keeps a pointer to the main window, which it does not own.
 * mainWindow() insists that one was set, while bringBackMainWindow() does nothing without it.
 */
#include "program/Program.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

Program::Services Program::desktopServices() {
    Services services;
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

// Members are initialised in the order the class declares them, so services_ is filled before
// runtime_ and spreadsheets_ read from it; the parameter has been moved from by then.
Program::Program(store::Edition edition, Services services)
    : store(edition),
      services_(std::move(services)),
      runtime_(title(edition), services_.hooks),
      spreadsheets_(*services_.launcher) {}

Program::~Program() = default;

void Program::setMainWindow(forms::Form& window) {
    mainWindow_ = &window;
}

forms::Form& Program::mainWindow() {
    if (mainWindow_ == nullptr) {
        throw std::logic_error("the start has not handed the program its main window");
    }
    return *mainWindow_;
}

void Program::bringBackMainWindow() {
    // A main window not yet loaded is left alone, since show() would load it.
    if (mainWindow_ != nullptr && mainWindow_->isLoaded()) {
        mainWindow_->show();
    }
}
