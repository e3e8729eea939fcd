#include "platform/forms/Runtime.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "platform/Failure.h"
#include "platform/forms/Expose.h"
#include "platform/forms/Form.h"

namespace forms {

namespace {

// Restores a value when the scope is left, by return or by exception.
class Restore {
public:
    Restore(int& value, int during) : value_(value), saved_(std::exchange(value, during)) {}
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    ~Restore() { value_ = saved_; }

private:
    int& value_;
    int saved_;
};

// How long a pass of messages waits for the window system to expose a window just shown.
constexpr int kExposeWaitMs = 1000;

// Under X11 a new window is exposed only once the window manager has mapped it, often after
// the pass of messages that follows its show; the work after the pass would leave it blank.
// The user's input waits meanwhile, so that it is still handled once.
void awaitExposed(QWindow& window) {
    if (window.isExposed()) {
        return;
    }
    QEventLoop wait;
    const ExposeWatch watch(window, [&wait] { wait.quit(); });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &wait, &QEventLoop::quit);
    bound.start(kExposeWaitMs);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

QTranslator* translateQtTexts(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

Runtime::Hooks Runtime::desktopHooks() {
    return {
        [](const QString& title, const QString& text) {
            QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
            box.exec();
        },
        [](int code) { QCoreApplication::exit(code); },
        [](const QString& title, const QString& text) {
            QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
            box.exec();
        },
    };
}

Runtime::Runtime(QString title, Hooks hooks) : title_(std::move(title)), hooks_(std::move(hooks)) {}

Runtime::~Runtime() = default;

void Runtime::dispatch(Handler handler) {
    if (ended_ || !handler) {
        return;
    }
    if (depth_ == 0) {
        runOutermost(handler);
        return;
    }
    const Restore nested(depth_, depth_ + 1);
    handler();
}

void Runtime::deliver(Handler handler) {
    if (ended_ || !handler) {
        return;
    }
    const Restore outermost(depth_, 0);
    runOutermost(handler);
}

void Runtime::runOutermost(const Handler& handler) {
    enum class Outcome { Done, Stopped, Fatal };
    Outcome outcome = Outcome::Done;
    QString message;
    {
        const Restore inside(depth_, 1);
        try {
            handler();
        } catch (const ProgramEnded&) {
        } catch (const platform::DataFailure& failure) {
            outcome = Outcome::Stopped;
            message = failure.message();
        } catch (const platform::Failure& failure) {
            outcome = Outcome::Fatal;
            message = failure.message();
        } catch (const std::exception& e) {
            outcome = Outcome::Fatal;
            message = QString::fromUtf8(e.what());
        } catch (...) {
            outcome = Outcome::Fatal;
            message = QStringLiteral("Непредвиденная ошибка.");
        }
    }
    // Back outside every handler: the message box cannot unwind into the caller.
    if (outcome != Outcome::Done) {
        showError(message);
    }
    if (outcome == Outcome::Fatal) {
        finish(kFailureExitCode);
    }
}

void Runtime::endProgram() {
    finish(0);
    leaveIfEnded();
}

void Runtime::finish(int code) {
    if (ended_) {
        return;
    }
    ended_ = true;
    exitCode_ = code;
    const auto forms = forms_;
    for (Form* form : forms) {
        if (QWidget* window = form->window()) {
            window->hide();
        }
    }
    if (hooks_.terminate) {
        hooks_.terminate(code);
    }
}

void Runtime::runEventLoop(const std::function<void()>& loop) {
    {
        const Restore outside(depth_, 0);
        loop();
    }
    leaveIfEnded();
}

void Runtime::leaveIfEnded() const {
    if (ended_ && depth_ > 0) {
        throw ProgramEnded{};
    }
}

void Runtime::doEvents() {
    runEventLoop([this] {
        QCoreApplication::processEvents();
        paintComingUp();
    });
}

void Runtime::comingUp(QWidget* window) {
    // Each window once: most handlers show and hide windows without a pass of messages, so
    // the list would otherwise grow with every show until the next pass.
    std::erase_if(comingUp_, [](const QPointer<QWidget>& w) { return w.isNull(); });
    if (std::find(comingUp_.begin(), comingUp_.end(), window) == comingUp_.end()) {
        comingUp_.emplace_back(window);
    }
}

void Runtime::paintComingUp() {
    const auto windows = std::exchange(comingUp_, {});
    // A window the user has minimised meanwhile is not exposed until restored.
    const auto visible = [](const QPointer<QWidget>& window) {
        const QWidget* widget = window.data();
        return widget != nullptr && widget->isVisible() && !widget->isMinimized();
    };
    for (const QPointer<QWidget>& window : windows) {
        if (!visible(window)) {
            continue;
        }
        if (QWindow* handle = window.data()->windowHandle()) {
            awaitExposed(*handle);
        }
        // The wait may have hidden or discarded it.
        if (visible(window)) {
            window.data()->repaint();
        }
    }
}

void Runtime::showError(const QString& text) {
    if (hooks_.errorBox) {
        runEventLoop([&] { hooks_.errorBox(title_, text); });
    }
}

void Runtime::showInfo(const QString& text) {
    if (hooks_.infoBox) {
        runEventLoop([&] { hooks_.infoBox(title_, text); });
    }
}

int Runtime::run(Handler startup) {
    // Windows only hide and unload; the run ends by the end of the program, not by the last
    // window going away.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    dispatch(std::move(startup));
    if (ended_) {
        return exitCode_;
    }
    return QCoreApplication::exec();
}

void Runtime::enrol(Form* form) {
    forms_.push_back(form);
}

void Runtime::withdraw(Form* form) {
    std::erase(forms_, form);
}

}  // namespace forms
