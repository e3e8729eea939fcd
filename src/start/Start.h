#pragma once
// The start of the program, on top of every window: it hands the program its main window and
// runs the start procedure.
class Program;

namespace start {

// Hands the program its main window, through which every window returns to it.
void install(Program& program);
// The start procedure: the program's folder, the selection, the splash window until its timer
// closes it, then the main window.
void Main(Program& program);
// The end of the start: shows the main window, whose Load reads the text database, and brings
// the update window in front of it when that Load found no database.
void showMainWindow(Program& program);
// Main, then the event loop until a window ends the program; returns the exit code.
int run(Program& program);

}  // namespace start
