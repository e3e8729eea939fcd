#pragma once
// One run of the program. It holds the grade store with the edition, the platform services
// (regional settings, clock, the spreadsheet application, the run of windows with its error
// message and end) and the single instance of each window, created on first use. Showing a
// window, or calling one of its public members, loads it. It knows no window of its own: the
// start (start/Start.h) hands it the main window.
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/Regional.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/xls/Application.h"
#include "platform/xls/Launcher.h"
#include "store/Edition.h"
#include "store/GradeStore.h"

class Program {
public:
    struct Services {
        // The folder of the running executable, as the platform reports it.
        QString programFolder;
        // The user's home folder, which stands for drive C.
        QString homeFolder;
        platform::Regional regional;
        std::function<QDateTime()> now;
        std::unique_ptr<platform::xls::SpreadsheetLauncher> launcher;
        forms::Runtime::Hooks hooks;
    };
    // The desktop's services: the executable's folder, the home folder, the user's regional
    // settings, the system clock, LibreOffice Calc, message boxes and the application's event
    // loop. From then on Qt's own texts are in the language of those regional settings.
    static Services desktopServices();

    Program(store::Edition edition, Services services);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    store::Edition edition() const { return store.edition(); }
    bool current() const { return edition() == store::Edition::Current; }
    // "Kelvane" or "Orsolin": the title of the standard error message.
    static QString title(store::Edition edition);

    const QString& programFolder() const { return services_.programFolder; }
    const QString& homeFolder() const { return services_.homeFolder; }
    const platform::Regional& regional() const { return services_.regional; }
    // The current date and time, as the clock gives it.
    QDateTime now() const { return services_.now(); }
    // Makes a new instance of the spreadsheet application for each operation.
    const platform::xls::ApplicationFactory& spreadsheets() const { return spreadsheets_; }
    forms::Runtime& runtime() { return runtime_; }

    // The window of class F, created on first use; it is not loaded until it is shown or one
    // of its members is called.
    template <class F>
    F& form() {
        auto& slot = forms_[std::type_index(typeid(F))];
        if (!slot) {
            slot = std::make_unique<F>(*this);
        }
        return static_cast<F&>(*slot);
    }
    // The window of class F when it has been created, else nullptr (for checking on it
    // without creating it).
    template <class F>
    F* existingForm() const {
        const auto it = forms_.find(std::type_index(typeid(F)));
        return it == forms_.end() ? nullptr : static_cast<F*>(it->second.get());
    }

    // The main window, handed over by the start; the windows that return to it reach it here,
    // never by its type.
    void setMainWindow(forms::Form& window);
    forms::Form& mainWindow();
    // A window closed by its close box that would otherwise leave the hidden main window and
    // nothing of the program on the screen: shows the main window when it has been loaded.
    void bringBackMainWindow();

    store::GradeStore store;

private:
    Services services_;
    forms::Runtime runtime_;
    platform::xls::ApplicationFactory spreadsheets_;
    forms::Form* mainWindow_ = nullptr;
    // Declared last: the windows go before the run and the services they use.
    std::unordered_map<std::type_index, std::unique_ptr<forms::Form>> forms_;
};
