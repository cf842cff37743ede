#pragma once

class QApplication;

// The program's start: the screens' language (Chinese unless the terminal's
// setting asks for another) and Qt's own texts in it, the login screen, the
// order journal opened behind it, and the event loop until the login screen
// is rejected or the program is told to end.
namespace Startup {

enum class Journal { OpenAtStart, OpenOnFirstUse };

int run(QApplication &app, Journal journal = Journal::OpenAtStart);

} // namespace Startup
