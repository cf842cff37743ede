#pragma once

class QApplication;

// The program's start: Qt's own texts in Chinese, the login screen, and the
// event loop until the login screen is rejected.
class Startup
{
public:
    static int run(QApplication &app);
};
