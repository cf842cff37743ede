// Starts the way Quorin starts (with --no-journal, without opening the order
// journal behind the login screen; with --floor, shows one empty 600 x 480
// dialog the same way; with --floor-text, the same dialog with one label of
// Chinese text) and quits as soon as the first window is painted.
// It prints the wall-clock moment of that first paint, which scripts/bench
// takes from the moment it launched the probe, and its peak resident memory;
// scripts/bench also times whole runs of it, quitting included.

#include "BenchRow.h"
#include "screens/Startup.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <cstring>
#include <ctime>

namespace {

// The wall clock's time, as CLOCK_REALTIME in nanoseconds since the epoch,
// which is what `date +%s%N` in scripts/bench reads.
qint64 wallClockNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Once the first window's first paint is done (the events posted during it
// come after); its own function, so that `valgrind --tool=callgrind
// --dump-before=*paintedFirst*` splits a run's instructions there.
[[gnu::noinline]] void paintedFirst()
{
    std::printf("first_paint_ns %lld\n", static_cast<long long>(wallClockNs()));
    QCoreApplication::quit();
}

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, qApp, &paintedFirst);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    const bool floor = argc > 1 && std::strncmp(argv[1], "--floor", 7) == 0;
    const bool text = argc > 1 && std::strcmp(argv[1], "--floor-text") == 0;
    const bool noJournal = argc > 1 && std::strcmp(argv[1], "--no-journal") == 0;
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);

    int status = 0;
    if (floor) {
        QDialog dialog;
        dialog.resize(600, 480);
        if (text)
            (new QLabel(QString::fromUtf8("电子点菜登录"), &dialog))->move(170, 80);
        dialog.show();
        status = app.exec();
    } else {
        status = Startup::run(app, noJournal ? Startup::Journal::OpenOnFirstUse
                                             : Startup::Journal::OpenAtStart);
    }
    std::printf("peak_rss_kib %ld\n", statusKiB("VmHWM"));
    return status;
}
