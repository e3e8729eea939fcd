#pragma once
// One run of the program: its title, the standard error message, the end of the program and
// the rule that every event handler runs through dispatch(), so that no failure unwinds into Qt.
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <vector>

namespace forms {

class Form;

using Handler = std::function<void()>;

// Qt's own texts (the buttons of the message boxes, a text field's context menu) in the
// language of the regional settings, from Qt's catalogue of the system. The translator belongs
// to the application; nullptr when the system has no catalogue for that language.
QTranslator* translateQtTexts(const QLocale& locale);

// Thrown by Runtime::endProgram() to leave every handler at once; the outermost dispatch
// swallows it. Window code never catches it.
struct ProgramEnded {};

class Runtime {
public:
    struct Hooks {
        // The standard error message: a modal box with the text and an OK button.
        std::function<void(const QString& title, const QString& text)> errorBox;
        // The end of the run with an exit code: leaves the application's event loop.
        std::function<void(int code)> terminate;
        // A hint about the user's own action (nothing selected, say): a modal information box.
        std::function<void(const QString& title, const QString& text)> infoBox;
    };
    static Hooks desktopHooks();

    static constexpr int kFailureExitCode = 1;

    explicit Runtime(QString title, Hooks hooks = desktopHooks());
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    const QString& title() const { return title_; }
    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }

    // Runs an event handler. Outside any handler it is the outermost one: a DataFailure shows
    // its message and stops the handler; any other failure shows its message and ends the
    // program. Inside a handler (an event raised by code) failures go on to the outer handler.
    // After the end of the program no handler runs.
    void dispatch(Handler handler);
    // An event that Qt delivers (the user's doing, a timer): the handler traps its own
    // failures, since nothing may unwind through Qt's frames.
    void deliver(Handler handler);

    // The statement "End": hides every window without running a handler, terminates the run
    // and, inside a handler, throws ProgramEnded so that no statement after it runs.
    void endProgram();
    // Lets the pending window messages be handled once. A window shown since the last pass is
    // painted on the screen when it returns: the pass waits for the window system to expose
    // it, a second at most, without taking the user's input meanwhile.
    void doEvents();
    // The standard error message, titled with the program's title.
    void showError(const QString& text);
    // A hint about what the user did, in an information box titled with the program's title;
    // the handler goes on afterwards.
    void showInfo(const QString& text);
    // Runs a nested Qt event loop (a modal window, a message box). Handlers that run inside it
    // are outermost again; when the program ended meanwhile, the handler that started the loop
    // stops too.
    void runEventLoop(const std::function<void()>& loop);
    // Inside a handler of a run that has ended, leaves the handler (throws ProgramEnded).
    void leaveIfEnded() const;

    // The start of the program: runs startup as a handler, then the application's event loop
    // until a window ends the program. Returns the exit code.
    int run(Handler startup);

    // Forms enrol for their lifetime so that the end of the program can hide their windows.
    void enrol(Form* form);
    void withdraw(Form* form);
    // A form's window has come up on the screen: the next pass of messages paints it.
    void comingUp(QWidget* window);

private:
    void runOutermost(const Handler& handler);
    void finish(int code);
    void paintComingUp();

    QString title_;
    Hooks hooks_;
    std::vector<Form*> forms_;
    std::vector<QPointer<QWidget>> comingUp_;
    int depth_ = 0;
    bool ended_ = false;
    int exitCode_ = 0;
};

}  // namespace forms
