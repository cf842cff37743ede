// What staff are told of a kitchen ticket that did not simply print: a
// message over the screen that is shown, naming the table and the station
// and saying what to do, with the printer's own words behind its details.

#include "screens/KitchenNotices.h"
#include "service/KitchenService.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Emits the service's told signal by hand and checks that KitchenNotices answers with a message
// box over the open dialog. The data rows pair a kind of news with a word the text has to hold,
// and the slot runs once for each row. The dialog is shown and activated first and the notices
// object is built before the signal goes out, since a signal emitted earlier would reach nobody.
// The box is then found by its object name, read, and dismissed with OK.
Q_DECLARE_METATYPE(TicketNews::Kind)

class KitchenNoticesTest : public QObject
{
    Q_OBJECT

private slots:
    void toldOverTheShownScreen_data();
    void toldOverTheShownScreen();
};

void KitchenNoticesTest::toldOverTheShownScreen_data()
{
    QTest::addColumn<TicketNews::Kind>("kind");
    QTest::addColumn<QString>("todo");
    QTest::newRow("on the backup") << TicketNews::Kind::OnBackup << QStringLiteral("备用");
    QTest::newRow("waits") << TicketNews::Kind::Waiting << QStringLiteral("自动打出");
    QTest::newRow("unknown") << TicketNews::Kind::Unknown << QStringLiteral("补打");
}

void KitchenNoticesTest::toldOverTheShownScreen()
{
    QFETCH(TicketNews::Kind, kind);
    QFETCH(QString, todo);
    QDialog screen;
    screen.setWindowTitle(QStringLiteral("电子点菜"));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.activateWindow();

    KitchenService kitchen(JournalLocation {});
    KitchenNotices notices(&kitchen);
    TicketNews told;
    told.kind = kind;
    told.value.table = 3;
    told.value.station = QStringLiteral("热菜");
    told.problem = {QStringLiteral("厨房打印机没纸了。请检查打印机。"), QStringLiteral("127.0.0.1:9100 is offline")};
    emit kitchen.told(told);

    QMessageBox *box = nullptr;
    // The inner parentheses assign, so box keeps the pointer found by the last try. Searching from
    // the screen also proves that the box belongs to it.
    QTRY_VERIFY((box = screen.findChild<QMessageBox *>(QStringLiteral("kitchenNotice"))));
    QVERIFY(box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("三号桌")) && box->text().contains(QStringLiteral("热菜"))
                 && box->text().contains(todo) && box->text().contains(told.problem.text),
             qPrintable(box->text()));
    QCOMPARE(box->detailedText(), told.problem.detail);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    // Looked up by name again, since box may point to a deleted object once OK is clicked.
    QTRY_VERIFY(!screen.findChild<QMessageBox *>(QStringLiteral("kitchenNotice")));
    QVERIFY(screen.isVisible());
}

QTEST_MAIN(KitchenNoticesTest)
#include "tst_kitchennotices.moc"
