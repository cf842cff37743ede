#pragma once

class QApplication;

// The program's start: Qt's own texts in Chinese, the login screen, the
// order journal opened behind it, and the event loop until the login screen
// is rejected or the program is told to end.
class Startup
{
public:
    enum class Journal { OpenAtStart, OpenOnFirstUse };

    static int run(QApplication &app, Journal journal = Journal::OpenAtStart);
};
