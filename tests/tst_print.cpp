// The printed bill, read back from what Quorin hands over: the PDF files it
// writes and the documents its own CUPS spooled (tests/cups/cups.sh).

#include "Files.h"
#include "journal/JournalOrder.h"
#include "journal/OrderJournal.h"
#include "OrderSteps.h"
#include "print/BillPrinter.h"
#include "print/PrintSystemRelay.h"
#include "print/PrintWatch.h"
#include "print/TakingsDocument.h"
#include "printouts/ReportPrintouts.h"
#include "PrivateCups.h"
#include "report/Takings.h"
#include "Screens.h"
#include "screens/BillPrintDialog.h"
#include "screens/BillPrintFlow.h"
#include "screens/endorder.h"
#include "screens/PrinterRequest.h"
#include "screens/PrintSettings.h"
#include "tools/ReportCommand.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cups/cups.h>

#include <algorithm>
#include <optional>
#include <atomic>
#include <functional>

namespace {

// The third name ends in a blank and the first dish stands twice, so a test sees both how a name
// is trimmed and how equal rows are printed. The total is 12 + 12 + 4 + 15 = 43.
Bill sampleBill()
{
    Bill bill;
    bill.table = 3;
    bill.rows = {{QString::fromUtf8("宫保鸡丁"), "12"},
                 {QString::fromUtf8("宫保鸡丁"), "12"},
                 {QString::fromUtf8("干拌面 "), "4"},
                 {QString::fromUtf8("西湖牛肉羹"), "15"}};
    bill.total = 43;
    // Table 3 and this moment are repeated as text in documentName (三号桌, 20261216-1805) and in
    // billLines (时间：2026-12-16 18:05), so the three change together.
    bill.confirmedAt = QDateTime(QDate(2026, 12, 16), QTime(18, 5));
    return bill;
}

// Keeps the table and time of sampleBill, and so its document name too. Every dish costs 1, which
// makes the total equal the number of dishes: 200 dishes, 200 元. `dishes` must be at least 1,
// because verifyBillText asks for the first and the last row.
Bill longBill(int dishes = 200)
{
    Bill bill = sampleBill();
    bill.rows.clear();
    for (int i = 1; i <= dishes; ++i)
        bill.rows.append({QString::fromUtf8("菜%1").arg(i, 3, 10, QLatin1Char('0')), "1"});
    bill.total = dishes;
    return bill;
}

// The name that the bill of sampleBill, and of longBill after it, carries as a PDF title, as a
// CUPS job and as a proposed file name.
const QString documentName = QString::fromUtf8("账单-三号桌-20261216-1805");

void configurePdf(QPrinter &printer, const QString &path)
{
    // The format is set by hand because QPrinter takes PDF by itself only from a name ending in
    // .pdf, and one test prints to /dev/full.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// The page size is picked from the queue's own list by its key, such as 58x200mm, since only that
// object carries the printer's name for the paper. When the queue does not offer `paper`, the
// printer keeps the size it had; printsOnQueue therefore checks the key afterwards. CUPS must be
// answering when this is called.
void configureQueue(QPrinter &printer, const QString &queue, const QString &paper)
{
    printer.setPrinterName(queue);
    for (const QPageSize &offered : QPrinterInfo::printerInfo(queue).supportedPageSizes()) {
        if (offered.key() == paper)
            printer.setPageSize(offered);
    }
}

// A program that cannot be started, takes more than 30 seconds or ends with an error gives an
// empty string. Callers need no error path of their own: an empty text simply lacks whatever they
// look for.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text, line by line as printed, with blanks and line ends folded
// to one blank each; of one page when `page` is given.
QString pdfText(const QString &path, int page = 0)
{
    // With -layout a dish and its price stay on one line even when a wide gap separates them, and
    // simplified() then folds that gap, so the row reads "宫保鸡丁 12". The last "-" sends the text to
    // standard output, where run() reads it.
    QStringList arguments{"-layout", path, "-"};
    if (page > 0)
        arguments = QStringList{"-f", QString::number(page), "-l", QString::number(page)} + arguments;
    return run("pdftotext", arguments).simplified();
}

// Gives -1 when pdfinfo cannot read the file, which matches no real page count and also fails a
// test for more than one page.
int pdfPages(const QString &path)
{
    const QRegularExpressionMatch match =
        QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The first page's size in points.
QSizeF pdfPageSize(const QString &path)
{
    // Without a page range pdfinfo reports the first page only. An A4 page gives about 595 by 842;
    // a file that cannot be read gives an invalid size, with a negative width.
    const QRegularExpressionMatch match =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(run("pdfinfo", {path}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// Where the text stands on the pages, in points from the top left corner:
// the smallest left and top edge and the largest right and bottom edge of
// any word.
QRectF pdfTextBounds(const QString &path)
{
    const QString boxes = run("pdftotext", {"-bbox", path, "-"});
    static const QRegularExpression word(
        "xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\"");
    // The start values lie outside any page, so the first word found replaces all four. `right` is
    // still 0 when no word was found, and the result is then a null rectangle.
    qreal left = 1e9, top = 1e9, right = 0, bottom = 0;
    // Words of all pages go into the same rectangle. Left and right hold for the whole document,
    // while top and bottom say something about a page only when the document has just one.
    for (const QRegularExpressionMatch &match : word.globalMatch(boxes)) {
        left = qMin(left, match.captured(1).toDouble());
        top = qMin(top, match.captured(2).toDouble());
        right = qMax(right, match.captured(3).toDouble());
        bottom = qMax(bottom, match.captured(4).toDouble());
    }
    return right > 0 ? QRectF(QPointF(left, top), QPointF(right, bottom)) : QRectF();
}

// Every line a bill must show, as pdftotext reads it, each with how many
// times it stands on the bill.
QList<QPair<QString, int>> billLines(const Bill &bill)
{
    // The table and the time are written out as they are in sampleBill; only the total is taken
    // from `bill`. A bill for another table or moment needs other lines here.
    QList<QPair<QString, int>> lines{{QString::fromUtf8("电子点菜账单"), 1},
                                     {QString::fromUtf8("桌号：三号桌"), 1},
                                     {QString::fromUtf8("时间：2026-12-16 18:05"), 1},
                                     {QString::fromUtf8("合计：%1 元").arg(bill.total), 1}};
    for (const Bill::Row &row : bill.rows) {
        const QString line = (row.name + ' ' + row.price).simplified();
        // Rows with the same name and price share one entry whose count goes up: sampleBill's
        // first two rows become "宫保鸡丁 12" with 2. The blank after 干拌面 is folded before the
        // comparison, which leaves "干拌面 4".
        auto counted = std::find_if(lines.begin(), lines.end(), [&](const auto &l) { return l.first == line; });
        if (counted == lines.end())
            lines.append({line, 1});
        else
            ++counted->second;
    }
    return lines;
}

// Counts must match exactly, so a row printed twice fails as a missing one does. The heading lines
// are expected once in the whole text: following pages may name the table, but not with the words
// 桌号：三号桌 again. A failed check returns from this function only and marks the running test as
// failed.
void verifyBillText(const QString &text, const Bill &bill)
{
    for (const auto &[line, times] : billLines(bill))
        QVERIFY2(text.count(line) == times, qPrintable(line + " in: " + text.left(2000)));
    // Rows stand in the order's order.
    QVERIFY(text.indexOf(bill.rows.first().name.trimmed()) < text.indexOf(bill.rows.last().name.trimmed()));
}

// The bill screen of `bill`, shown.
struct BillScreen : endOrder {
    // The bill is set before the window is shown, so a test finds a filled screen as soon as it
    // has the object.
    explicit BillScreen(const Bill &bill)
    {
        setBill(bill);
        show();
    }

    // Prints on `printer` and waits until the screen has said how it went.
    bool printAndWait(QPrinter *printer)
    {
        // The spy has to exist before printing starts. wait() counts only signals that come while
        // it runs, so this relies on `settled` being sent from the event loop after printOn has
        // returned. A true result means the attempt is over, not that it succeeded: the tests look
        // at the notices for that.
        QSignalSpy settled(printing(), &BillPrintFlow::settled);
        printOn(printer);
        return settled.wait(30000);
    }

    // Presses "打印账单" and waits until the screen has said how it went.
    bool pressPrint()
    {
        // Goes the way of the operator, through the print dialog. Since that dialog runs inside
        // the click, a test must have arranged with whenShown what happens in it before calling
        // this.
        QSignalSpy settled(printing(), &BillPrintFlow::settled);
        QTest::mouseClick(printBtn, Qt::LeftButton);
        return settled.wait(30000);
    }
};

// Opens the print dialog's printer properties and closes them at once, or
// once `whileOpen` is done.
void openProperties(BillPrintDialog &dialog, const std::function<void()> &whileOpen = {})
{
    // The timer is armed before the click because the click can stay inside the properties
    // window's own event loop until that window closes; only something running in that loop can
    // close it.
    QTimer::singleShot(0, [&dialog, whileOpen] {
        if (whileOpen)
            whileOpen();
        // Comparing with `dialog` keeps the print dialog itself open in case no properties window
        // came up.
        if (QWidget *opened = QApplication::activeModalWidget(); opened && opened != &dialog)
            opened->close();
    });
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("properties")), Qt::LeftButton);
}

// Should the screen wait for a stopped CUPS after all, CUPS goes on by
// itself after 30 s, and the test learns that it had to.
class ResumeWatchdog
{
public:
    // The countdown runs on a thread of its own, because the screen's thread is the one that may
    // be stuck waiting for CUPS. It takes 300 steps of 100 ms, thus 30 s, and looks at m_done
    // before each step, so it ends within about 100 ms of being called off.
    explicit ResumeWatchdog(PrivateCups &cups)
        : m_resumed(QtConcurrent::run([this, &cups] {
            for (int i = 0; i < 300 && !m_done; ++i)
                QThread::msleep(100);
            return !m_done && cups.resume();
        }))
    {
    }
    // Waits for the thread, which uses this object and the PrivateCups it was given; neither may
    // go away while it still runs.
    ~ResumeWatchdog() { hadToResume(); }

    // Calls off the countdown and tells whether CUPS had already been resumed by it. Ask right
    // after the step being watched, since the watch is over from then on. Asking again gives the
    // same answer.
    bool hadToResume()
    {
        m_done = true;
        return m_resumed.result();
    }

private:
    // Declared before m_resumed because members are initialised in this order, and the thread
    // started for m_resumed reads this flag at once.
    std::atomic<bool> m_done = false;
    QFuture<bool> m_resumed;
};

// Gives null when the screen has no such box, so tests also use it as a yes or no. The search goes
// by object name and does not ask whether the box is visible; tests that expect a second box of
// the same name delete the first.
QMessageBox *notice(QWidget *screen, const char *name)
{
    return screen->findChild<QMessageBox *>(QLatin1String(name));
}

// A print problem as the operator reads it says what to do and names at most
// the printer (and the PDF file the bill can be saved as): no path, no
// English, no system's words. `technical` is in its detail.
void verifyProblem(const QString &text, const QString &detail, const QString &printer,
                   const QString &technical)
{
    // The permitted Latin words are taken out of a copy first, and what remains may hold no letter
    // or slash. For the queue Stopped, "打印机 Stopped 已暂停" passes because the printer's name is
    // removed, while any other English word or a path fails.
    QString words = text;
    words.remove(QStringLiteral("PDF"));
    if (!printer.isEmpty())
        words.remove(printer);
    QVERIFY2(!words.contains(QRegularExpression("[A-Za-z/\\\\]")), qPrintable(text));
    // The full stop followed by 请 shows that a sentence on what went wrong is followed by one on
    // what to do.
    QVERIFY2(text.contains(QString::fromUtf8("。请")), qPrintable(text));
    // An empty `technical` is refused because every detail contains the empty string, and the last
    // check would then pass without testing anything.
    QVERIFY2(!technical.isEmpty() && !text.contains(technical), qPrintable(text));
    QVERIFY2(detail.contains(technical), qPrintable(detail + " lacks " + technical));
}

void verifyProblem(const QMessageBox *shown, const QString &printer, const QString &technical)
{
    // Returns before the box is used when none was shown, so a missing message fails the test
    // instead of crashing it.
    QVERIFY(shown);
    verifyProblem(shown->text(), shown->detailedText(), printer, technical);
}

// A message about printing that opened on its own, without a screen.
QMessageBox *topLevelNotice()
{
    // Qt counts a dialog that has a parent among the top level widgets too. The tests therefore
    // delete the screen first; what is still found afterwards does not hang on it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("printNotice") && widget->isVisible())
            return qobject_cast<QMessageBox *>(widget);
    }
    return nullptr;
}

// Runs `act` on the modal window named `name` as soon as it is shown, while
// the dialog that opened it runs its own event loop.
void whenShown(const QString &name, std::function<void(QWidget *)> act)
{
    // The timer lives on the heap because it has to outlast this call: the caller goes on to open
    // the window, often in a call that blocks until the window closes.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, name, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name)
            return;
        // Stopped before `act` runs, since `act` may start an event loop in which the timer would
        // fire again. It is deleted later and not here because its own signal is being handled.
        // Only the top modal window is looked at, so `act` may call whenShown for a window that
        // opens over this one.
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(10);
}

void choosePrinter(QWidget *dialog, const QString &printer)
{
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    QVERIFY(printers);
    // An empty name picks the last entry, the one the tests use to print into a file. A printer
    // that is not listed gives -1 and fails the next check.
    const int index = printer.isEmpty() ? printers->count() - 1 : printers->findText(printer);
    QVERIFY(index >= 0);
    printers->setCurrentIndex(index);
}

// Reads the settings file afresh and gives an empty string for a key never stored, which is how a
// test sees that no printer was remembered.
QString remembered(const char *key)
{
    return QSettings(PrintSettings::defaultPath(), QSettings::IniFormat).value(key).toString();
}

// Pairs compare by their first part, so the greatest is the one with the highest job number. The
// list must not be empty; callers first check that it has grown by one.
QPair<int, QString> newestJob(const QList<QPair<int, QString>> &jobs)
{
    return *std::max_element(jobs.begin(), jobs.end());
}

// A confirmed order of `dishes` at `table`, in `journal`; its number.
// The report's text keeps within the printable width of its paper.
void verifyWithinPrintableWidth(const QString &pdf, const QString &paper)
{
    // `paper` has to be a name that pdfPaper knows, such as a4 or 58mm, because the result is used
    // without being checked.
    const QPageLayout layout = *ReportPrintouts::pdfPaper(paper);
    const QSizeF page = pdfPageSize(pdf);
    QCOMPARE(qRound(page.width()), qRound(layout.fullRect(QPageLayout::Point).width()));
    const QRectF bounds = pdfTextBounds(pdf);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    // Half a point is allowed on either side for the rounding between the layout's units and the
    // figures that pdftotext prints.
    QVERIFY2(bounds.left() >= margins.left() - 0.5 && bounds.right() <= page.width() - margins.right() + 0.5,
             qPrintable(QString("text from %1 to %2 pt on a page %3 pt wide")
                            .arg(bounds.left()).arg(bounds.right()).arg(page.width())));
}

// Takes an order as admin, adds the dishes in turn and confirms it. It gives 0 when the order
// could not be taken or confirmed, so callers check for a number above 0 before they use it.
qint64 confirmedOrder(OrderJournal &journal, int table, const QList<OrderedDish> &dishes)
{
    QString error;
    std::unique_ptr<JournalOrder> order = JournalOrder::take(journal, table, QStringLiteral("admin"), &error);
    if (!order)
        return 0;
    for (const OrderedDish &dish : dishes)
        added(*order, dish, &error);
    return confirmed(*order, &error) ? order->id() : 0;
}

// The prices 12 and 8 are behind the sums expected further down, such as 12 + 8 + 12 = 32 for a
// reprint and for the day's takings.
const OrderedDish kungPao{QString::fromUtf8("宫保鸡丁"), QString::fromUtf8("小吃类"), "12"};
const OrderedDish tofu{QString::fromUtf8("家长豆腐"), QString::fromUtf8("小吃类"), "8"};

// DevFull is a device on which every write fails for lack of space. TinyTmpfs is a real file
// system with a little room left, where writing begins well and fails on the way, and where an
// older file can be lost.
enum class FullDisk { DevFull, TinyTmpfs };
enum class Outcome { Accepted, Refused };
enum class WatchEnds { Printed, Trouble };
// When the properties window is opened and closed in relation to CUPS going silent, answering
// again, or refusing connections.
enum class Properties { NotOpened, OpenedWhileSilent, ClosedAfterCupsWentOn, OpenedWithoutPrintSystem };

} // namespace

// Qt Test keeps the columns of its data tables as QVariant, so each type used in addColumn and
// QFETCH has to be declared to the meta type system. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(Bill)
Q_DECLARE_METATYPE(FullDisk)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(WatchEnds)
Q_DECLARE_METATYPE(Properties)

class PrintTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared. initTestCase runs once before
    // the tests and init before each test and each row of its data; a slot ending in _data fills
    // the table for the test of that name.
    void initTestCase();
    void init();
    void billAsText();
    void longOrderSpillsOver();
    void unwritableFileIsReported();
    void printedBillIsRecorded();
    void fullDiskLeavesNoFile_data();
    void fullDiskLeavesNoFile();
    void cancelledDialogPrintsNothing();
    void printsOnQueue_data();
    void printsOnQueue();
    void followsTheJob_data();
    void followsTheJob();
    void troubleIsShownAfterTheScreenIsGone();
    void silentPrintSystemIsReported();
    void hungPrintSystemLeavesTheScreenFree();
    void relayPassesAnswersAndGivesUpOnSilence();
    void guardWithoutItsRelayPointsBackWhenCupsAnswers();
    void hungPrintSystemWhileTheDialogIsOpen_data();
    void hungPrintSystemWhileTheDialogIsOpen();
    void printerChosenWhileSilentPrintsOnItsPaper_data();
    void printerChosenWhileSilentPrintsOnItsPaper();
    void remembersPrinterAndPaper();
    void billPrintIsRecorded_data();
    void billPrintIsRecorded();
    void reprintIsMarkedAsCopy_data();
    void reprintIsMarkedAsCopy();
    void refusedReprintIsRecorded_data();
    void refusedReprintIsRecorded();
    void closingReport_data();
    void closingReport();
    void closingReportNamesEachPage();
    void closingReportOnPrinter_data();
    void closingReportOnPrinter();
    void forgottenPrinterFallsBackToTheDefault();
    void proposesFileAndAsksBeforeReplacing();

private:
    // Shared by all tests and removed at the end, so tests give their files names of their own.
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    // One server serves the whole run and its jobs add up. Tests therefore compare the job list
    // before and after printing, and those that use a failing queue cancel its jobs and enable it
    // again.
    PrivateCups m_cups;
};

void PrintTest::initTestCase()
{
    // A check that fails here keeps Qt Test from running any of the tests.
    QVERIFY(m_dir.isValid());
    QVERIFY(m_home.isValid());
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "poppler-utils is missing");
    // Proposed files go to the documents folder of a home of the test's own.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(QDir(m_home.path()).mkpath("Documents"));
    QVERIFY2(m_cups.start(), "the private CUPS did not start");
    // Shows that Qt asks the private CUPS and not one of the machine's own. Later tests also count
    // on PDF being the default queue.
    QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("PDF"));
}

void PrintTest::init()
{
    // Removes the remembered printer before each test and each data row, so none starts with what
    // another one printed on.
    QFile::remove(PrintSettings::defaultPath());
}

void PrintTest::billAsText()
{
    const QString path = m_dir.filePath("bill.pdf");
    QPrinter printer(QPrinter::HighResolution);
    configurePdf(printer, path);
    BillPrinter billPrinter(sampleBill());
    QVERIFY2(billPrinter.print(PrinterRequest::from(printer)), qPrintable(billPrinter.error().detail));

    QCOMPARE(pdfPages(path), 1);
    verifyBillText(pdfText(path), sampleBill());
    // pdfinfo prints the document's title, which must be the bill's name.
    QVERIFY(run("pdfinfo", {path}).contains(documentName));
}

void PrintTest::longOrderSpillsOver()
{
    const QString path = m_dir.filePath("long.pdf");
    QPrinter printer(QPrinter::HighResolution);
    configurePdf(printer, path);
    BillPrinter billPrinter(longBill());
    QVERIFY2(billPrinter.print(PrinterRequest::from(printer)), qPrintable(billPrinter.error().detail));

    const int pages = pdfPages(path);
    // A single page would let the loop below pass without testing a following page; a file that
    // cannot be read gives -1 and stops here as well.
    QVERIFY(pages > 1);
    verifyBillText(pdfText(path), longBill());
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(path, page);
        QVERIFY2(text.contains(QString::fromUtf8("三号桌")), qPrintable(text));
        // The page number and the count must both be right, as in 第 2/5 页, so the count has to be
        // known before the first page is drawn.
        QVERIFY2(text.contains(QString::fromUtf8("第 %1/%2 页").arg(page).arg(pages)), qPrintable(text));
    }
}

void PrintTest::unwritableFileIsReported()
{
    BillScreen screen(sampleBill());
    QPrinter printer(QPrinter::HighResolution);
    // The folders on this path are never made. Opening the file then fails for root too, whom a
    // mere lack of write permission would not stop.
    configurePdf(printer, m_dir.filePath("missing/folder/bill.pdf"));

    QVERIFY(screen.printAndWait(&printer));
    verifyProblem(notice(&screen, "printNotice"), QString(), "missing/folder/bill.pdf");
    QVERIFY(screen.isVisible());
    // After a failure the bill must still be on the screen as it was, so that the operator can
    // print it again.
    QVERIFY(screen.bill() == sampleBill());
    QCOMPARE(screen.tableCount->text(), QStringLiteral("43"));
}

void PrintTest::printedBillIsRecorded()
{
    FreshJournal journal;
    const std::shared_ptr<Order> order = takeTable(journal.service(), 3).order;
    QVERIFY(order);
    QCOMPARE(order->add({QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")}),
             Order::Click::Taken);
    order->confirm();
    // The order is confirmed in the background, so its bill is taken only once it says that it is
    // finished.
    QTRY_VERIFY(order->isFinished());

    BillScreen screen(order->bill());
    // The constructor passes on the bill alone. The order whose journal entry is to receive the
    // print result is handed over separately.
    screen.setOrder(order);
    const QString path = m_dir.filePath("recorded.pdf");
    QPrinter printer(QPrinter::HighResolution);
    configurePdf(printer, path);
    QSignalSpy recorded(order.get(), &Order::printRecorded);
    QVERIFY(screen.printAndWait(&printer));
    QVERIFY(notice(&screen, "printDone"));
    // The record may already have come while the screen was settling, and wait() would not count
    // that signal, so the spy's count is looked at first.
    QVERIFY(recorded.count() == 1 || recorded.wait());
    QString error;
    // A day on either side of now finds the order even when the test runs across midnight.
    const auto stored = OrderJournal::terminal().orders(QDateTime::currentDateTime().addDays(-1),
                                                        QDateTime::currentDateTime().addDays(1), &error);
    QVERIFY2(stored && stored->size() == 1, qPrintable(error));
    // For a bill saved as a file, the path stands where a printed bill has its queue.
    QCOMPARE(stored->first().printedOn, path);
}

void PrintTest::fullDiskLeavesNoFile_data()
{
    QTest::addColumn<FullDisk>("disk");
    QTest::newRow("/dev/full") << FullDisk::DevFull;
    QTest::newRow("a 64 KiB disk nearly full with an older bill") << FullDisk::TinyTmpfs;
}

// Qt's own PDF engine ignores write errors: it would leave a cut PDF and
// report success.
void PrintTest::fullDiskLeavesNoFile()
{
    QFETCH(FullDisk, disk);
    const bool tinyDisk = disk == FullDisk::TinyTmpfs;
    QTemporaryDir folder;
    QString path = QStringLiteral("/dev/full");
    // Leaves 8 KiB, less than any bill's PDF needs.
    const QByteArray older(56 * 1024, 'x');
    // Declared after `folder`, so it runs before the folder is removed; a folder that still has a
    // file system mounted on it could not be deleted. It also runs when a check fails half way.
    auto unmount = qScopeGuard([&] { if (tinyDisk) QProcess::execute("umount", {folder.path()}); });
    if (tinyDisk) {
        QVERIFY2(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder.path()}) == 0,
                 "cannot mount a small file system here: run the tests as root");
        path = folder.filePath("bill.pdf");
        writeFile(path, older);
    }
    BillScreen screen(longBill());
    QPrinter printer(QPrinter::HighResolution);
    configurePdf(printer, path);

    // True here only means that the screen reported back. That the report is a failure is what the
    // next checks show.
    QVERIFY(screen.printAndWait(&printer));
    verifyProblem(notice(&screen, "printNotice"), QString(), path);
    const QString text = notice(&screen, "printNotice")->text();
    QVERIFY2(text.startsWith(QString::fromUtf8("账单没有打印出来：文件没有写完")), qPrintable(text));
    QVERIFY(!notice(&screen, "printDone"));
    if (tinyDisk) {
        // The older bill must be untouched byte for byte, and hidden files are listed too, so a
        // half written file left beside it under another name is caught.
        QCOMPARE(fileContents(path), older);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bill.pdf"});
    } else {
        // /dev/full must still be a device. Writing elsewhere and renaming the result over the
        // target would, as root, turn it into an ordinary file.
        QVERIFY(!QFileInfo(path).isFile());
    }
}

void PrintTest::cancelledDialogPrintsNothing()
{
    BillScreen screen(sampleBill());
    bool dialogSeen = false;
    // Arranged before the button is pressed, because the press does not come back until the dialog
    // is closed.
    whenShown("printDialog", [&dialogSeen](QWidget *dialog) {
        dialogSeen = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    const int jobs = PrivateCups::jobs("PDF").size();
    QVERIFY(screen.pressPrint());
    QVERIFY(dialogSeen);
    QVERIFY(screen.isVisible());
    // Cancelling is no failure and no success, so no message of either kind may appear.
    QVERIFY(!screen.findChild<QMessageBox *>());
    QVERIFY(screen.bill() == sampleBill());
    QCOMPARE(PrivateCups::jobs("PDF").size(), jobs);
}

void PrintTest::printsOnQueue_data()
{
    // For an accepted bill `said` is only the start of the message, as the job number is not known
    // before printing. For a refused bill it is the whole text.
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<Bill>("bill");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("said");
    // For a refused bill, what the printer said, behind the details button.
    QTest::addColumn<QString>("printerSaid");

    // For an accepted bill, the message goes on with the job's number.
    const QString accepted = QString::fromUtf8("账单已送到打印机 %1（任务 ");
    QTest::newRow("PDF queue, A4, 4 dishes")
        << "PDF" << "A4" << sampleBill() << Outcome::Accepted << accepted.arg("PDF") << QString();
    QTest::newRow("PDF queue, A4, 200 dishes")
        << "PDF" << "A4" << longBill() << Outcome::Accepted << accepted.arg("PDF") << QString();
    QTest::newRow("receipt, 80 mm, 4 dishes")
        << "Receipt" << "80x200mm" << sampleBill() << Outcome::Accepted << accepted.arg("Receipt") << QString();
    QTest::newRow("receipt, 58 mm, 4 dishes")
        << "Receipt" << "58x200mm" << sampleBill() << Outcome::Accepted << accepted.arg("Receipt") << QString();
    QTest::newRow("receipt, 58 mm, 200 dishes")
        << "Receipt" << "58x200mm" << longBill() << Outcome::Accepted << accepted.arg("Receipt") << QString();
    // Some 1.5 m of roll, which its printer still cuts as one length.
    QTest::newRow("receipt, 58 mm, 300 dishes")
        << "Receipt" << "58x200mm" << longBill(300) << Outcome::Accepted << accepted.arg("Receipt") << QString();
    QTest::newRow("stopped queue")
        << "Stopped" << "80x200mm" << sampleBill() << Outcome::Refused
        << QString::fromUtf8("账单没有打印出来：打印机 Stopped 已暂停。请看看打印机是否开着、有没有纸；"
                             "还是不行，就换一台打印机，或者告诉管理这台终端的人。")
        << QString::fromUtf8("缺纸，请换纸卷");
    QTest::newRow("rejecting queue")
        << "Rejecting" << "80x200mm" << sampleBill() << Outcome::Refused
        << QString::fromUtf8("账单没有打印出来：打印机 Rejecting 不接受打印任务。"
                             "请换一台打印机再打印，或者告诉管理这台终端的人。")
        << QString::fromUtf8("维修中");
}

void PrintTest::printsOnQueue()
{
    QFETCH(QString, queue);
    QFETCH(QString, paper);
    QFETCH(Bill, bill);
    QFETCH(Outcome, outcome);
    QFETCH(QString, said);
    QFETCH(QString, printerSaid);

    BillScreen screen(bill);
    QPrinter printer(QPrinter::HighResolution);
    configureQueue(printer, queue, paper);
    // configureQueue passes silently over a paper that the queue lacks; every measurement below
    // would then be taken against the wrong page.
    QCOMPARE(printer.pageLayout().pageSize().key(), paper);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
    // The whole list is kept and not just its length, so that a refused bill can be shown to have
    // left the queue's jobs exactly as they were.
    const auto jobsBefore = PrivateCups::jobs(queue);

    QVERIFY(screen.printAndWait(&printer));
    QCOMPARE(!notice(&screen, "printNotice"), outcome == Outcome::Accepted);
    // The printer keeps the paper it was given.
    QCOMPARE(printer.pageLayout().pageSize().key(), paper);
    const auto jobs = PrivateCups::jobs(queue);
    if (outcome == Outcome::Refused) {
        QCOMPARE(notice(&screen, "printNotice")->text(), said);
        verifyProblem(notice(&screen, "printNotice"), queue, printerSaid);
        QVERIFY(notice(&screen, "printNotice")->detailedText().contains("queue " + queue));
        QCOMPARE(jobs, jobsBefore);
        // A printer that refused the bill must not be proposed next time. init has removed the
        // settings, so any name found here would come from this attempt.
        QVERIFY(remembered("printer/name").isEmpty());
        return;
    }

    QCOMPARE(jobs.size(), jobsBefore.size() + 1);
    // The number CUPS gave the job is needed twice: to complete the expected message, for instance
    // （任务 7）。 after the printer's name, and to find the spooled document.
    const auto [job, name] = newestJob(jobs);
    QCOMPARE(name, documentName);
    QVERIFY(notice(&screen, "printDone"));
    QCOMPARE(notice(&screen, "printDone")->text(), said + QString::number(job) + QString::fromUtf8("）。"));
    QCOMPARE(remembered("printer/name"), queue);
    QCOMPARE(remembered("printer/paper"), paper);

    const QString spooled = m_cups.spooled(job);
    verifyBillText(pdfText(spooled), bill);
    const QSizeF page = pdfPageSize(spooled);
    QCOMPARE(qRound(page.width()), qRound(printer.pageLayout().fullRect(QPageLayout::Point).width()));
    const QRectF text = pdfTextBounds(spooled);
    QVERIFY2(text.left() >= margins.left() - 0.5 && text.right() <= page.width() - margins.right() + 0.5,
             qPrintable(QString("text from %1 to %2 pt on a page %3 pt wide")
                            .arg(text.left()).arg(text.right()).arg(page.width())));
    const int pages = pdfPages(spooled);
    // 90 mm are about 255 points, a limit between the rolls (80 mm is about 227 points) and A4
    // (about 595 points).
    if (page.width() < 90 / 25.4 * 72) {
        // A roll: one page, as long as the bill, with little paper fed after it.
        QCOMPARE(pages, 1);
        // 30 points are a little over 10 mm of paper after the last line. The bounds hold for this
        // page because the document has just one.
        QVERIFY2(page.height() - text.bottom() < 30, qPrintable(QString("%1 pt after the text").arg(page.height() - text.bottom())));
    } else {
        // A bill of one page is skipped here, since verifyBillText has already found the table's
        // name on it.
        for (int index = 1; pages > 1 && index <= pages; ++index)
            QVERIFY(pdfText(spooled, index).contains(QString::fromUtf8("三号桌")));
    }
}

void PrintTest::followsTheJob_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<WatchEnds>("ends");
    // %1 is filled with the document's name when the row is checked. The 3 秒 in the text come from
    // the three seconds given to PrintWatch in the test below, so the two go together.
    QTest::addColumn<QString>("said");

    QTest::newRow("printed") << "PDF" << WatchEnds::Printed << QString();
    QTest::newRow("printer cannot be reached")
        << "Off" << WatchEnds::Trouble
        << QString::fromUtf8("账单还没有打印出来：%1在打印机 Off 上过了 3 秒还没有打完。");
    QTest::newRow("printer cannot write its output")
        << "Broken" << WatchEnds::Trouble
        << QString::fromUtf8("账单没有打印出来：打印机 Broken 停下了%1。");
}

void PrintTest::followsTheJob()
{
    QFETCH(QString, queue);
    QFETCH(WatchEnds, ends);
    QFETCH(QString, said);

    QPrinter printer(QPrinter::HighResolution);
    configureQueue(printer, queue, "80x200mm");
    BillPrinter billPrinter(sampleBill());
    QVERIFY2(billPrinter.print(PrinterRequest::from(printer)), qPrintable(billPrinter.error().detail));
    QVERIFY(billPrinter.job() > 0);

    // The watch has no parent and deletes itself once it has reported. The QPointer turns null
    // when that happens, which the test waits for below.
    QPointer<PrintWatch> watch = new PrintWatch(queue, billPrinter.job(), documentName, std::chrono::seconds(3));
    QSignalSpy printed(watch, &PrintWatch::printed);
    QSignalSpy trouble(watch, &PrintWatch::trouble);
    QTRY_VERIFY_WITH_TIMEOUT(printed.size() + trouble.size() > 0, 20000);
    QTRY_VERIFY(!watch);
    // Exactly one of the two signals must come, and once only; the watch is gone by now, so no
    // other can follow.
    QCOMPARE(printed.size(), int(ends == WatchEnds::Printed));
    QCOMPARE(trouble.size(), int(ends == WatchEnds::Trouble));
    if (ends == WatchEnds::Trouble) {
        const auto problem = trouble.first().first().value<Problem>();
        QVERIFY2(problem.text.startsWith(said.arg(documentName)), qPrintable(problem.text));
        // The blank after the number keeps job 1 from being found in a text about job 12.
        verifyProblem(problem.text, problem.detail, queue, QStringLiteral("job %1 ").arg(billPrinter.job()));
    }
    // A queue that has stopped stays stopped, and a job that cannot be delivered stays in it;
    // without this the later tests on the same queue would fail.
    PrivateCups::admin("cancel", {"-a", queue});
    PrivateCups::admin("cupsenable", {queue});
}

// The operator may leave the bill at once; a printer's trouble still shows.
void PrintTest::troubleIsShownAfterTheScreenIsGone()
{
    // Made with new because it has to be deleted in the middle of the test, before the printer's
    // trouble is known.
    auto *screen = new BillScreen(sampleBill());
    QPrinter printer(QPrinter::HighResolution);
    configureQueue(printer, "Broken", "80x200mm");
    QVERIFY(screen->printAndWait(&printer));
    // CUPS has accepted the job, so the screen reports it as sent. The failure comes later, from
    // following the job.
    QVERIFY(notice(screen, "printDone"));
    delete screen;

    QTRY_VERIFY_WITH_TIMEOUT(topLevelNotice(), 20000);
    QMessageBox *shown = topLevelNotice();
    QVERIFY2(shown->text().contains("Broken"), qPrintable(shown->text()));
    verifyProblem(shown, "Broken", "on queue Broken");
    // The box has no screen to delete it, and topLevelNotice would find it again in a later test.
    delete shown;
    PrivateCups::admin("cancel", {"-a", "Broken"});
    PrivateCups::admin("cupsenable", {"Broken"});
}

// The print system has gone since the dialog listed its queues.
void PrintTest::silentPrintSystemIsReported()
{
    BillScreen screen(sampleBill());
    QPrinter printer(QPrinter::HighResolution);
    // Done before the server is changed, since looking up the queue's papers needs a CUPS that
    // answers.
    configureQueue(printer, "Receipt", "80x200mm");
    // A copy, because the text that cupsServer points to is overwritten by cupsSetServer, and the
    // address is needed again at the end.
    const QByteArray server = cupsServer();
    // A server name that begins with a slash is taken as the path of a local socket. Nothing
    // listens at this one, so the connection fails at once instead of running into a timeout.
    const QString gone = m_dir.filePath("gone.sock");
    cupsSetServer(QFile::encodeName(gone).constData());
    const auto restore = qScopeGuard([&server] { cupsSetServer(server.constData()); });

    QVERIFY(screen.printAndWait(&printer));
    QVERIFY(notice(&screen, "printNotice"));
    QCOMPARE(notice(&screen, "printNotice")->text(),
             QString::fromUtf8("账单没有打印出来：连不上打印系统。请告诉管理这台终端的人。"));
    verifyProblem(notice(&screen, "printNotice"), "Receipt", gone);

    // The job number does not matter, since the watch cannot reach the server to ask about it. Its
    // message then says only that the bill may not have been printed (可能没有).
    QPointer<PrintWatch> watch = new PrintWatch("Receipt", 1, documentName);
    QSignalSpy trouble(watch, &PrintWatch::trouble);
    QVERIFY(trouble.wait(5000));
    const auto problem = trouble.first().first().value<Problem>();
    QVERIFY2(problem.text.startsWith(QString::fromUtf8("账单可能没有打印出来：")), qPrintable(problem.text));
    verifyProblem(problem.text, problem.detail, "Receipt", gone);
}

// CUPS stopped as a hung one is: the screen goes on at once, says so when
// the print system has not answered, and saves the bill as a PDF without it;
// once CUPS goes on, the bill prints.
void PrintTest::hungPrintSystemLeavesTheScreenFree()
{
    BillScreen screen(sampleBill());
    QVERIFY(m_cups.pause());
    // Lets CUPS go on even if a check fails, as a stopped server would make the tests after this
    // one hang.
    auto resume = qScopeGuard([this] { m_cups.resume(); });
    // The timer fires in the screen's thread, so the count goes up only while that thread is free
    // to handle events.
    int beats = 0;
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, [&beats] { ++beats; });
    heartbeat.start(5);

    QSignalSpy settled(screen.printing(), &BillPrintFlow::settled);
    QTest::mouseClick(screen.printBtn, Qt::LeftButton);
    // Taken after the click has returned. The 20 further beats, 100 ms or more at 5 ms each, must
    // then come while CUPS is stopped, and the screen may not yet complain, since a slow answer is
    // no trouble.
    const int pressed = beats;
    QTRY_VERIFY(beats > pressed + 20);
    QVERIFY(!notice(&screen, "printSystemSilent"));
    QTRY_VERIFY_WITH_TIMEOUT(notice(&screen, "printSystemSilent"), 20000);
    QMessageBox *offer = notice(&screen, "printSystemSilent");
    QVERIFY2(offer->text().contains(QString::fromUtf8("打印系统 5 秒内没有回答")), qPrintable(offer->text()));
    verifyProblem(offer, QString(), "did not answer within 5 seconds");

    // Escape is 不打印: the flow ends, and no file is asked for.
    QTest::keyClick(offer, Qt::Key_Escape);
    QTRY_VERIFY(!notice(&screen, "printSystemSilent"));
    // Refusing the offer has to end the flow exactly once, or the next press would meet a flow
    // that is still open.
    QCOMPARE(settled.size(), 1);
    QVERIFY(!screen.findChild<QFileDialog *>(QStringLiteral("pdfFileDialog")));

    // The second attempt meets the same silence. It shows that a flow ended by Escape can be
    // started again, this time to save the file.
    QTest::mouseClick(screen.printBtn, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(notice(&screen, "printSystemSilent"), 20000);
    offer = notice(&screen, "printSystemSilent");
    const QString path = m_dir.filePath("while-cups-hung.pdf");
    QTest::mouseClick(offer->button(QMessageBox::Save), Qt::LeftButton);
    QTRY_VERIFY(screen.findChild<QFileDialog *>(QStringLiteral("pdfFileDialog")));
    auto *files = screen.findChild<QFileDialog *>(QStringLiteral("pdfFileDialog"));
    files->selectFile(path);
    static_cast<QDialog *>(files)->accept();
    QTRY_VERIFY_WITH_TIMEOUT(settled.size() == 2, 20000);
    QVERIFY(notice(&screen, "printDone"));
    verifyBillText(pdfText(path), sampleBill());
    // The next notice has the same name; with this one gone, finding it proves that the bill was
    // printed on the queue.
    delete notice(&screen, "printDone");

    QVERIFY(m_cups.resume());
    resume.dismiss();
    // Set up only now because configureQueue asks CUPS for the papers, which would have waited
    // while it was stopped.
    QPrinter printer(QPrinter::HighResolution);
    configureQueue(printer, "PDF", "A4");
    const int jobs = PrivateCups::jobs("PDF").size();
    QVERIFY(screen.printAndWait(&printer));
    QVERIFY(notice(&screen, "printDone"));
    QCOMPARE(PrivateCups::jobs("PDF").size(), jobs + 1);
}

// CUPS stops while the print dialog is open. Once the dialog's guard has
// seen it, choosing another printer, and its properties, leaves the screen
// free: Qt's dialog asks the screen thread's libcups, which no longer waits
// for the stopped CUPS. Once the dialog closes, that libcups asks CUPS again.
// The relay that the print dialog's questions take passes the print
// system's answers on as they are, and gives up on a question that the print
// system leaves unanswered, and on every question after it until told that
// the print system answers again.
void PrintTest::relayPassesAnswersAndGivesUpOnSilence()
{
    const QByteArray server = cupsServer();
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // Without a known queue in the list, two empty lists would compare equal below and prove
    // nothing.
    QVERIFY(printers.contains(QStringLiteral("Receipt")));
    PrintSystemRelay relay(server);
    QVERIFY(!relay.address().isEmpty());
    QSignalSpy unanswered(&relay, &PrintSystemRelay::unanswered);
    // From here on this thread's libcups, and Qt's printer classes through it, talk to the relay,
    // which passes the questions on to `server`.
    cupsSetServer(relay.address().constData());
    // Declared after the relay, so it runs first: libcups points back to the real server before
    // the relay's socket goes away.
    auto back = qScopeGuard([&] {
        m_cups.resume();
        cupsSetServer(server.constData());
    });
    QCOMPARE(QPrinterInfo::availablePrinterNames(), printers);
    QCOMPARE(QPrinterInfo::printerInfo(QStringLiteral("Receipt")).defaultPageSize().key(),
             QStringLiteral("80x200mm"));

    QVERIFY(m_cups.pause());
    {
        // The first question has to be given up by the relay and the second refused, both before
        // the watchdog's 30 s are over. The braces end the watch before CUPS is resumed on
        // purpose.
        ResumeWatchdog watchdog(m_cups);
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        QVERIFY(QPrinterInfo::printerInfo(QStringLiteral("Receipt")).isNull());
        QVERIFY2(!watchdog.hadToResume(), "the question waited for the stopped print system");
    }
    QVERIFY(relay.isRefusing());
    // Two questions failed but only one signal came: the relay reports the silence when it begins,
    // not for each question it refuses.
    QTRY_COMPARE(unanswered.count(), 1);

    QVERIFY(m_cups.resume());
    // The relay does not find out by itself that CUPS answers again; until this call it goes on
    // refusing.
    relay.resume();
    QCOMPARE(QPrinterInfo::availablePrinterNames(), printers);
}

// Where the relay cannot listen (a temporary folder whose socket's path
// would be too long), the screen's questions go to CUPS itself, and go
// there again once CUPS, silent for a while, answers.
void PrintTest::guardWithoutItsRelayPointsBackWhenCupsAnswers()
{
    const QByteArray server = cupsServer();
    QTemporaryDir deep;
    // The path of a local socket is limited to about 100 bytes, so a folder name of 120 letters
    // leaves no room for one below it.
    const QString folder = deep.filePath(QString(120, QLatin1Char('t')));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder));
    // An optional lets the guard be made while TMPDIR points to the long folder and be removed
    // before the last comparison.
    std::optional<HungPrintSystemGuard> guard;
    guard.emplace();
    // Put back at once, so that only the guard's own start meets the long folder. A variable that
    // was not set is removed again instead of being set to nothing.
    tmpdir.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpdir);
    // The address has not changed, which shows that the guard runs without a relay here.
    QCOMPARE(QByteArray(cupsServer()), server);
    QSignalSpy silence(&*guard, &HungPrintSystemGuard::silenceChanged);
    QVERIFY(m_cups.pause());
    auto resume = qScopeGuard([this] { m_cups.resume(); });
    QVERIFY(silence.wait(20000));
    QVERIFY(m_cups.resume());
    QTRY_VERIFY_WITH_TIMEOUT(!guard->isSilent(), 20000);
    QCOMPARE(QByteArray(cupsServer()), server);
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Receipt")));
    // Removing the guard must not leave another address behind either.
    guard.reset();
    QCOMPARE(QByteArray(cupsServer()), server);
}

// CUPS stops while the dialog is made (Qt's printer and dialog ask it for
// the queues), or while it is open: a printer then chosen at once, or once
// the guard has found CUPS silent.
enum class CupsStops { AsTheDialogIsMade, AsAPrinterIsChosen, AfterTheGuardNoticed };
Q_DECLARE_METATYPE(CupsStops)

void PrintTest::hungPrintSystemWhileTheDialogIsOpen_data()
{
    QTest::addColumn<CupsStops>("stops");
    QTest::newRow("as the dialog is made") << CupsStops::AsTheDialogIsMade;
    QTest::newRow("as a printer is chosen") << CupsStops::AsAPrinterIsChosen;
    QTest::newRow("after the guard noticed") << CupsStops::AfterTheGuardNoticed;
}

void PrintTest::hungPrintSystemWhileTheDialogIsOpen()
{
    QFETCH(CupsStops, stops);
    const QByteArray server = cupsServer();
    // Declared before the watchdog, so when a check fails the watchdog's thread is ended first and
    // CUPS resumed after it.
    auto resume = qScopeGuard([this] { m_cups.resume(); });
    // Used only when CUPS is stopped before the dialog exists. The watch then covers making the
    // guard, the printer and the dialog as well as showing it.
    std::optional<ResumeWatchdog> whileMade;
    if (stops == CupsStops::AsTheDialogIsMade) {
        QVERIFY(m_cups.pause());
        whileMade.emplace(m_cups);
    }
    // Declared before the dialog, which holds a reference to it, so that the dialog is destroyed
    // first.
    HungPrintSystemGuard guard;
    QPrinter printer(QPrinter::HighResolution);
    BillPrintDialog dialog(sampleBill(), &printer, guard);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (whileMade) {
        QVERIFY2(!whileMade->hadToResume(), "the dialog waited for the stopped print system");
        QVERIFY(guard.isSilent());
    } else {
        QSignalSpy silence(&guard, &HungPrintSystemGuard::silenceChanged);
        QVERIFY(m_cups.pause());
        // In the other case there is no waiting: the printer is chosen before the guard can have
        // noticed anything, and the question itself runs into the stopped CUPS.
        if (stops == CupsStops::AfterTheGuardNoticed) {
            QVERIFY(silence.wait(20000));
            QCOMPARE(silence.first().first().toBool(), true);
        }
        ResumeWatchdog watchdog(m_cups);
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(printers);
        const int before = printers->currentIndex();
        // Goes down, or up when the last entry is current, so the key press changes the printer
        // whichever one is preselected.
        QTest::keyClick(printers, before + 1 < printers->count() ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(printers->currentIndex() != before);
        auto *properties = dialog.findChild<QPushButton *>(QStringLiteral("properties"));
        QVERIFY(properties && properties->isEnabled());
        openProperties(dialog);
        QVERIFY2(!watchdog.hadToResume(), "the screen waited for the stopped print system");
    }

    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // The guard still exists, but closing the dialog has already pointed libcups back to the
    // address it had before the guard was made.
    QCOMPARE(QByteArray(cupsServer()), server);
    QVERIFY(m_cups.resume());
    resume.dismiss();
    QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("PDF"));
}

void PrintTest::printerChosenWhileSilentPrintsOnItsPaper_data()
{
    QTest::addColumn<Properties>("properties");
    QTest::newRow("properties not opened") << Properties::NotOpened;
    QTest::newRow("properties opened while silent") << Properties::OpenedWhileSilent;
    QTest::newRow("properties open while CUPS goes on") << Properties::ClosedAfterCupsWentOn;
    QTest::newRow("properties opened while CUPS was down") << Properties::OpenedWithoutPrintSystem;
}

// CUPS stops while the print dialog is open (or is down: the screen's libcups
// is refused at once), the receipt printer is chosen and perhaps its
// properties opened, and CUPS goes on before 打印. The bill goes to that
// printer on its own paper: properties made while CUPS did not answer knew
// none of its papers, so nothing chosen there counts.
void PrintTest::printerChosenWhileSilentPrintsOnItsPaper()
{
    QFETCH(Properties, properties);
    HungPrintSystemGuard guard;
    QPrinter printer(QPrinter::HighResolution);
    BillPrintDialog dialog(sampleBill(), &printer, guard);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy silence(&guard, &HungPrintSystemGuard::silenceChanged);
    // Read after the guard and the dialog were made, unlike in the test above. Going on thus
    // returns to whatever address they have set and not past them.
    const QByteArray server = cupsServer();
    // Undoes both ways of losing CUPS, as only one of them was used and undoing the other changes
    // nothing. It is called before 打印 and once more at the end.
    const auto goOn = [this, &server] {
        m_cups.resume();
        cupsSetServer(server.constData());
    };
    auto resume = qScopeGuard(goOn);
    if (properties == Properties::OpenedWithoutPrintSystem) {
        // Nothing can exist below /dev/null, so the connection fails at once. The guard is not
        // waited for here, because CUPS itself never stops.
        cupsSetServer("/dev/null/no-print-system");
    } else {
        QVERIFY(m_cups.pause());
        QVERIFY(silence.wait(20000));
    }
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    QVERIFY(printers);
    printers->setCurrentIndex(printers->findText(QStringLiteral("Receipt")));
    // The window was opened while CUPS was silent and is closed after it answers again. What it
    // offered is from the silent time all the same, so its choices must not count.
    if (properties == Properties::ClosedAfterCupsWentOn)
        openProperties(dialog, [this, &silence] { QVERIFY(m_cups.resume() && silence.wait(20000)); });
    else if (properties != Properties::NotOpened)
        openProperties(dialog);
    goOn();
    QTRY_VERIFY_WITH_TIMEOUT(!guard.isSilent(), 20000);

    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.accept();
    // wait() counts only what comes after accept() has returned, so the dialog has to finish from
    // the event loop.
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(printer.printerName(), QStringLiteral("Receipt"));
    // The roll's own paper, although the printer was chosen while its papers could not be asked
    // for.
    QCOMPARE(printer.pageLayout().pageSize().key(), QStringLiteral("80x200mm"));
}

void PrintTest::billPrintIsRecorded_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("printed");
    // Whether the operator leaves the bill (Escape) as soon as 打印 is pressed.
    QTest::addColumn<bool>("left");
    QTest::newRow("completed") << "PDF" << true << false;
    QTest::newRow("printer cannot be reached") << "Off" << false << false;
    QTest::newRow("printer cannot write its output") << "Broken" << false << false;
    QTest::newRow("completed, the bill left while it is sent") << "PDF" << true << true;
    QTest::newRow("printer cannot write its output, the bill left while it is sent")
        << "Broken" << false << true;
}

// Sent is not printed: only a job that CUPS completed counts.
void PrintTest::billPrintIsRecorded()
{
    QFETCH(QString, queue);
    QFETCH(bool, printed);
    QFETCH(bool, left);
    FreshJournal journal;
    const std::shared_ptr<Order> order = takeTable(journal.service(), 3).order;
    QVERIFY(order);
    QCOMPARE(order->add(kungPao), Order::Click::Taken);
    order->confirm();
    QTRY_VERIFY(order->isFinished());
    const qint64 id = order->bill().orderId;
    QVERIFY(id > 0);
    QString error;
    auto screen = std::make_unique<BillScreen>(order->bill());
    screen->setOrder(order);
    QPrinter printer(QPrinter::HighResolution);
    configureQueue(printer, queue, "80x200mm");
    if (left) {
        // Not waited for: the screen is closed and deleted while the bill may still be on its way.
        // The result has to reach the journal without it.
        screen->printOn(&printer);
        QTest::keyClick(screen.get(), Qt::Key_Escape);
        QVERIFY(!screen->isVisible());
        screen.reset();
    } else {
        QVERIFY(screen->printAndWait(&printer));
        QVERIFY(notice(screen.get(), "printDone"));
    }
    // Reads the journal anew at each call, so the waiting below sees the entry as soon as it is
    // written.
    const auto stored = [&] { return *OrderJournal::terminal().order(id, &error); };
    // Waits for either result, since a wrong one should fail in the comparison after it and not by
    // running out of time.
    QTRY_VERIFY_WITH_TIMEOUT(!stored().printedOn.isEmpty() || !stored().printFailure.isEmpty(), 30000);
    QCOMPARE(stored().printedOn, printed ? queue : QString());
    // CUPS took each of them: the job it was given is kept, whatever became of it.
    QCOMPARE(stored().sentTo, queue);
    QVERIFY(stored().printJob > 0);
    if (!printed)
        QVERIFY2(stored().printFailure.startsWith(queue + ": job " + QString::number(stored().printJob)),
                 qPrintable(stored().printFailure));
    // Trouble with a bill that was left still shows.
    if (left && !printed) {
        QTRY_VERIFY(topLevelNotice());
        verifyProblem(topLevelNotice(), queue, "on queue " + queue);
        delete topLevelNotice();
    }
    // The queues Off and Broken are left with an unprinted job, and the latter stopped; the next
    // row or test must find them ready.
    PrivateCups::admin("cancel", {"-a", queue});
    PrivateCups::admin("cupsenable", {queue});
}

void PrintTest::reprintIsMarkedAsCopy_data()
{
    QTest::addColumn<QString>("site");
    // What --reprint is given in front of the order's number.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("status");
    QTest::newRow("a lone restaurant's order") << QString() << QString() << 0;
    QTest::newRow("a site's order by its number") << QString::fromUtf8("北店") << QString() << 0;
    QTest::newRow("a site's order as --unprinted names it")
        << QString::fromUtf8("北店") << QString::fromUtf8("北店/") << 0;
    QTest::newRow("another site's order") << QString::fromUtf8("北店") << QString::fromUtf8("南店/") << 1;
}

void PrintTest::reprintIsMarkedAsCopy()
{
    QFETCH(QString, site);
    QFETCH(QString, prefix);
    QFETCH(int, status);
    // The row's name holds blanks and quotes, so a number made from it serves in the file names.
    // Each row thereby gets a journal and a PDF of its own.
    const QString name = QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())));
    const QString file = m_dir.filePath("reprint-" + name + ".sqlite");
    qint64 id = 0;
    {
        // The braces close this journal before the command opens the same file by itself.
        OrderJournal journal(JournalLocation::file(file));
        QString error;
        QVERIFY2(site.isEmpty() || journal.setSite(site, &error), qPrintable(error));
        id = confirmedOrder(journal, 3, {kungPao, tofu, kungPao});
    }
    QVERIFY(id > 0);
    const QString pdf = m_dir.filePath("copy-" + name + ".pdf");
    QCOMPARE(ReportCommand::run({"quorin-report", "--journal", file, "--reprint", prefix + QString::number(id),
                                 "--pdf", pdf}),
             status);
    if (status != 0) {
        // An order of another site must not be printed under this site's name, and no file may be
        // left to suggest that it was.
        QVERIFY(!QFileInfo::exists(pdf));
        return;
    }
    const QString text = pdfText(pdf);
    for (const char *line : {"电子点菜账单", "副本", "桌号：三号桌", "宫保鸡丁 12", "家长豆腐 8", "合计：32 元"})
        QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
    // The dish was ordered twice and stands on two lines, with the tofu between them; 12 + 8 + 12
    // gives the 32 元 checked above.
    QCOMPARE(text.count(QString::fromUtf8("宫保鸡丁 12")), 2);

    OrderJournal journal(JournalLocation::file(file), OrderJournal::Access::ReadOnly);
    QString error;
    QCOMPARE(journal.order(id, &error)->printedOn, pdf);
    // The journal has no order with this number, so the command has to fail rather than print an
    // empty bill.
    QCOMPARE(ReportCommand::run({"quorin-report", "--journal", file, "--reprint", "999", "--pdf", pdf}), 1);
}

void PrintTest::refusedReprintIsRecorded_data()
{
    // `why` goes into the journal behind the queue's name, as in "Stopped: queue Stopped is
    // stopped: 缺纸，请换纸卷".
    QTest::addColumn<QString>("queue");
    // What the tool says and the journal keeps: the queue's state and what CUPS gave as the reason.
    QTest::addColumn<QString>("why");
    QTest::newRow("stopped queue") << "Stopped" << QString::fromUtf8("queue Stopped is stopped: 缺纸，请换纸卷");
    QTest::newRow("rejecting queue") << "Rejecting" << QString::fromUtf8("queue Rejecting rejects jobs: 维修中");
}

// The tool tells and records why in the print system's terms, not in the
// operator's words.
void PrintTest::refusedReprintIsRecorded()
{
    QFETCH(QString, queue);
    QFETCH(QString, why);
    const QString file = m_dir.filePath("refused-" + queue + ".sqlite");
    qint64 id = 0;
    {
        OrderJournal journal(JournalLocation::file(file));
        id = confirmedOrder(journal, 3, {kungPao});
    }
    QVERIFY(id > 0);
    const int jobs = PrivateCups::jobs(queue).size();
    QCOMPARE(ReportCommand::run({"quorin-report", "--journal", file, "--reprint", QString::number(id),
                                 "--printer", queue}),
             1);
    // The refusal must come before anything is sent, so the queue may not hold a new job.
    QCOMPARE(PrivateCups::jobs(queue).size(), jobs);
    OrderJournal journal(JournalLocation::file(file), OrderJournal::Access::ReadOnly);
    QString error;
    QCOMPARE(journal.order(id, &error)->printFailure, queue + ": " + why);
}

// Whether the journal of a closing report names its site.
enum class ReportSite { Unnamed, Named };
Q_DECLARE_METATYPE(ReportSite)

void PrintTest::closingReport_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<ReportSite>("site");
    QTest::newRow("A4, a lone restaurant") << "a4" << ReportSite::Unnamed;
    QTest::newRow("58 mm roll, a site of a chain") << "58mm" << ReportSite::Named;
    QTest::newRow("A4, a site of a chain") << "a4" << ReportSite::Named;
}

// The day's takings on paper, read back: every figure, and the text within
// the printable width.
void PrintTest::closingReport()
{
    QFETCH(QString, paper);
    QFETCH(ReportSite, site);
    const QString name = paper + (site == ReportSite::Named ? "-named" : "");
    const QString file = m_dir.filePath("report-" + name + ".sqlite");
    {
        OrderJournal journal(JournalLocation::file(file));
        QString error;
        if (site == ReportSite::Named)
            QVERIFY2(journal.setSite(QString::fromUtf8("北店"), &error), qPrintable(error));
        // Two confirmed orders bring 12 + 8 and 12, together 32. The third, with a tofu for 8, is
        // discarded and counts only in the line for discarded orders.
        QVERIFY(confirmedOrder(journal, 1, {kungPao, tofu}) > 0);
        QVERIFY(confirmedOrder(journal, 2, {kungPao}) > 0);
        std::unique_ptr<JournalOrder> left = JournalOrder::take(journal, 4, "admin", &error);
        QVERIFY(left && added(*left, tofu, &error) && recorded(*left, OrderStep::discard(), &error));
    }
    const QString pdf = m_dir.filePath("report-" + name + ".pdf");
    QCOMPARE(ReportCommand::run({"quorin-report", "--journal", file, "--pdf", pdf, "--paper", paper}), 0);

    const QString text = pdfText(pdf);
    // Both orders were confirmed a moment ago, so the whole 32 stands in the line of the current
    // hour, for instance "18时 32".
    const QString hour = QString::fromUtf8("%1时 32").arg(QTime::currentTime().hour(), 2, 10, QLatin1Char('0'));
    // A dish's line gives how often it was sold and what it brought: 宫保鸡丁 2 times for 24. The tofu
    // stands at 1 for 8, which shows that the discarded one is left out.
    for (const QString &line : {QString::fromUtf8("营业日报"), QString::fromUtf8("营业额：32 元"),
                                QString::fromUtf8("确认的订单：2 单"), QString::fromUtf8("作废的订单：1 单，8 元"),
                                QString::fromUtf8("未完成的订单：0 单，0 元"), QString::fromUtf8("宫保鸡丁 2 24"),
                                QString::fromUtf8("家长豆腐 1 8"), hour})
        QVERIFY2(text.contains(line), qPrintable(line + " in: " + text));
    // A lone restaurant's site has no name, and its report no line for it.
    if (site == ReportSite::Named)
        QVERIFY2(text.contains(QString::fromUtf8("门店：北店")), qPrintable(text));
    else
        QVERIFY2(!text.contains(QString::fromUtf8("门店")), qPrintable(text));
    verifyWithinPrintableWidth(pdf, paper);
}

// A period's report on a 58 mm roll whose driver cuts no lengths of its
// own runs over the roll's pages, and each names the period and its number
// within the roll's width.
void PrintTest::closingReportNamesEachPage()
{
    const QString file = m_dir.filePath("report-pages.sqlite");
    OrderJournal journal(JournalLocation::file(file));
    QList<OrderedDish> dishes;
    for (int i = 1; i <= 40; ++i)
        dishes.append({QString::fromUtf8("菜%1").arg(i), QString::fromUtf8("小吃类"), QStringLiteral("3")});
    QVERIFY(confirmedOrder(journal, 1, dishes) > 0);
    // Both ends belong to the period, so it covers 31 days up to today.
    const ReportPeriod period {QDate::currentDate().addDays(-30), QDate::currentDate()};
    QString error;
    std::optional<QList<StoredOrder>> orders = journal.orders(period.start(), period.end(), &error);
    QVERIFY2(orders, qPrintable(error));
    const Takings takings(std::move(*orders));

    const QString pdf = m_dir.filePath("report-pages.pdf");
    {
        // The braces end the painter and then the writer, which completes the file; pdfinfo could
        // not read it before that.
        QPdfWriter writer(pdf);
        // Has to come before the document is made, which is laid out for the page the writer has
        // at that moment.
        writer.setPageLayout(*ReportPrintouts::pdfPaper(QStringLiteral("58mm")));
        TakingsDocument document(takings, period, QString(), QDateTime::currentDateTime(),
                                 writer.pageLayout(), &writer);
        QPainter painter(&writer);
        for (int index = 0; index < document.pageCount(); ++index) {
            // The writer starts with a page of its own, so a new one is asked for only from the
            // second on. Asking each time would put an empty page in front.
            QVERIFY(index == 0 || writer.newPage());
            document.paintPage(&painter, index);
        }
    }
    const int pages = pdfPages(pdf);
    QVERIFY(pages > 1);
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        QVERIFY2(text.contains(QString::fromUtf8("第 %1/%2 页").arg(page).arg(pages)), qPrintable(text));
    }
    verifyWithinPrintableWidth(pdf, QStringLiteral("58mm"));
}

void PrintTest::closingReportOnPrinter_data()
{
    QTest::addColumn<QStringList>("paper");
    // The spooled page's width in points; 0 when nothing may be sent.
    QTest::addColumn<int>("width");
    QTest::newRow("the 80 mm roll") << QStringList {"--paper", "80mm"} << 227;
    QTest::newRow("the 58 mm roll") << QStringList {"--paper", "58mm"} << 164;
    QTest::newRow("the queue's own roll") << QStringList {} << 227;
    QTest::newRow("a sheet that the printer has not") << QStringList {"--paper", "a4"} << 0;
}

void PrintTest::closingReportOnPrinter()
{
    QFETCH(QStringList, paper);
    QFETCH(int, width);
    const QString file = m_dir.filePath("report-printed.sqlite");
    // The rows share one journal, made by whichever runs first. They only read its one order for
    // 12 元, so printing the report again does not change what it says.
    if (!QFileInfo::exists(file)) {
        OrderJournal journal(JournalLocation::file(file));
        QVERIFY(confirmedOrder(journal, 1, {kungPao}) > 0);
    }
    const int jobs = PrivateCups::jobs("Receipt").size();
    QCOMPARE(ReportCommand::run(QStringList {"quorin-report", "--journal", file, "--print", "Receipt"} + paper),
             width > 0 ? 0 : 1);
    const auto after = PrivateCups::jobs("Receipt");
    QCOMPARE(after.size(), jobs + (width > 0 ? 1 : 0));
    if (width == 0)
        return;
    const QString spooled = m_cups.spooled(newestJob(after).first);
    QVERIFY(pdfText(spooled).contains(QString::fromUtf8("营业额：12 元")));
    QCOMPARE(qRound(pdfPageSize(spooled).width()), width);
    // The roll's driver cuts any length: the report is one page, as long as its text.
    QCOMPARE(pdfPages(spooled), 1);
}

void PrintTest::remembersPrinterAndPaper()
{
    BillScreen screen(sampleBill());
    QPrinter narrow(QPrinter::HighResolution);
    configureQueue(narrow, "Receipt", "58x200mm");
    QVERIFY(screen.printAndWait(&narrow));
    QVERIFY(notice(&screen, "printDone"));

    // A new printer object knows nothing of the first one, so what preselect sets can only come
    // from the settings that the last print stored.
    QPrinter next(QPrinter::HighResolution);
    PrintSettings().preselect(&next);
    QCOMPARE(next.printerName(), QStringLiteral("Receipt"));
    QCOMPARE(next.pageLayout().pageSize().key(), QStringLiteral("58x200mm"));

    // Through the real dialog: it offers the receipt printer first, and
    // printing at once prints on the narrow roll again.
    QString offered;
    whenShown("printDialog", [&offered](QWidget *dialog) {
        offered = dialog->findChild<QComboBox *>(QStringLiteral("printers"))->currentText();
        static_cast<QDialog *>(dialog)->accept();
    });
    // Counted after the first print, so the one further job is the bill sent through the dialog,
    // and its width of 164 points is the 58 mm roll.
    const int jobs = PrivateCups::jobs("Receipt").size();
    QVERIFY(screen.pressPrint());
    QCOMPARE(offered, QStringLiteral("Receipt"));
    const auto after = PrivateCups::jobs("Receipt");
    QCOMPARE(after.size(), jobs + 1);
    QCOMPARE(qRound(pdfPageSize(m_cups.spooled(newestJob(after).first)).width()), 164);
}

void PrintTest::forgottenPrinterFallsBackToTheDefault()
{
    {
        // The settings are written to the file at the latest when this object goes, which is why
        // it ends before preselect reads them.
        QSettings settings(PrintSettings::defaultPath(), QSettings::IniFormat);
        settings.setValue("printer/name", "Gone");
        settings.setValue("printer/paper", "58x200mm");
    }
    QPrinter printer(QPrinter::HighResolution);
    // Starts on another queue and paper than expected, so the test shows that preselect really
    // changes both and does not just leave a default alone.
    configureQueue(printer, "Receipt", "58x200mm");
    PrintSettings().preselect(&printer);
    QCOMPARE(printer.printerName(), QStringLiteral("PDF"));
    // The remembered paper belonged to the printer that has gone, so it must not be carried over
    // to the default queue, which gets its own.
    QCOMPARE(printer.pageLayout().pageSize().key(),
             QPrinterInfo::printerInfo("PDF").defaultPageSize().key());
}

void PrintTest::proposesFileAndAsksBeforeReplacing()
{
    BillScreen screen(sampleBill());
    const QString proposed = QDir(m_home.path()).filePath(QString("Documents/%1.pdf").arg(documentName));

    // The dialog proposes a file named after the bill in the documents folder.
    QString field;
    whenShown("printDialog", [&field](QWidget *dialog) {
        choosePrinter(dialog, QString());
        field = dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->text();
        static_cast<QDialog *>(dialog)->accept();
    });
    QVERIFY(screen.pressPrint());
    QCOMPARE(field, proposed);
    verifyBillText(pdfText(proposed), sampleBill());
    QTRY_VERIFY(notice(&screen, "printDone"));
    QVERIFY(notice(&screen, "printDone")->text().contains(proposed));
    delete notice(&screen, "printDone");

    // That file exists now: "不替换" leaves the dialog open, the file as it was.
    const QByteArray older = "an older bill";
    // Text that is no PDF, so the later checks can tell whether the file was left alone or
    // replaced.
    writeFile(proposed, older);
    bool asked = false;
    // The question's title, text and details, and the dialog's title.
    QStringList question;
    whenShown("printDialog", [&asked, &question](QWidget *dialog) {
        choosePrinter(dialog, QString());
        // Set up before accept(), because the question opens inside that call. From here each step
        // prepares the next: accept brings the question, and answering it brings back the dialog.
        whenShown("replaceQuestion", [&asked, &question, dialog](QWidget *shown) {
            asked = true;
            const auto *box = static_cast<QMessageBox *>(shown);
            // Read before the button is clicked, as the question may be gone afterwards.
            question = QStringList{box->windowTitle(), box->text(), box->detailedText(), dialog->windowTitle()};
            // While the question is open it is the top modal window, so this waits until the print
            // dialog is on top again. Finding it shows that 不替换 left it open, and rejecting it
            // lets pressPrint come to an end.
            whenShown("printDialog", [](QWidget *stillOpen) { static_cast<QDialog *>(stillOpen)->reject(); });
            QTest::mouseClick(static_cast<QMessageBox *>(shown)->button(QMessageBox::No), Qt::LeftButton);
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    QVERIFY(screen.pressPrint());
    QVERIFY(asked);
    // Titled as the dialog it asks over; the file by its name, the folder in the details.
    QVERIFY(!question.value(3).isEmpty());
    QCOMPARE(question.value(0), question.value(3));
    QCOMPARE(question.value(1), QString::fromUtf8("文件 %1.pdf 已经有了。要用这张账单替换它吗？").arg(documentName));
    QCOMPARE(question.value(2), proposed);
    QCOMPARE(fileContents(proposed), older);
    QVERIFY(!notice(&screen, "printDone"));

    // "替换" replaces it with the bill.
    whenShown("printDialog", [](QWidget *dialog) {
        choosePrinter(dialog, QString());
        whenShown("replaceQuestion", [](QWidget *question) {
            QTest::mouseClick(static_cast<QMessageBox *>(question)->button(QMessageBox::Yes), Qt::LeftButton);
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    QVERIFY(screen.pressPrint());
    verifyBillText(pdfText(proposed), sampleBill());
}

// Makes a QApplication, which the widgets need, and runs the slots. The .moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PrintTest)
#include "tst_print.moc"
