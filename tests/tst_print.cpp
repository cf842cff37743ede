// The printed bill, read back from the PDF it makes.

#include "BillPrinter.h"
#include "Screens.h"
#include "endorder.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

Bill sampleBill()
{
    Bill bill;
    bill.table = 3;
    bill.rows = {{QString::fromUtf8("宫保鸡丁"), "12"},
                 {QString::fromUtf8("宫保鸡丁"), "12"},
                 {QString::fromUtf8("干拌面 "), "4"},
                 {QString::fromUtf8("西湖牛肉羹"), "15"}};
    bill.total = 43;
    bill.confirmedAt = QDateTime(QDate(2026, 12, 16), QTime(18, 5));
    return bill;
}

void configurePdf(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text with blanks and line ends folded to one blank each.
QString pdfText(const QString &path)
{
    return run("pdftotext", {path, "-"}).simplified();
}

int pdfPages(const QString &path)
{
    const QRegularExpressionMatch match =
        QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

class PrintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void billAsText();
    void longOrderSpillsOver();
    void unwritableFileIsReported();
    void cancelledDialogPrintsNothing();

private:
    QTemporaryDir m_dir;
};

void PrintTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "poppler-utils is missing");
}

void PrintTest::billAsText()
{
    const QString path = m_dir.filePath("bill.pdf");
    QPrinter printer(QPrinter::HighResolution);
    configurePdf(printer, path);
    QString error;
    QVERIFY2(BillPrinter::print(sampleBill(), &printer, &error), qPrintable(error));

    QCOMPARE(pdfPages(path), 1);
    const QString text = pdfText(path);
    for (const char *expected : {"电子点菜账单", "桌号：3", "2026-12-16 18:05", "宫保鸡丁 12",
                                 "干拌面 4", "西湖牛肉羹 15", "合计：43 元"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " in: " + text));
    QCOMPARE(text.count(QString::fromUtf8("宫保鸡丁 12")), 2);
    // Rows stand in the order's order.
    QVERIFY(text.indexOf(QString::fromUtf8("干拌面")) < text.indexOf(QString::fromUtf8("西湖牛肉羹")));
}

void PrintTest::longOrderSpillsOver()
{
    Bill bill = sampleBill();
    bill.rows.clear();
    for (int i = 1; i <= 200; ++i)
        bill.rows.append({QString::fromUtf8("菜%1").arg(i, 3, 10, QLatin1Char('0')), "1"});
    bill.total = 200;
    const QString path = m_dir.filePath("long.pdf");
    QPrinter printer(QPrinter::HighResolution);
    configurePdf(printer, path);
    QString error;
    QVERIFY2(BillPrinter::print(bill, &printer, &error), qPrintable(error));

    QVERIFY(pdfPages(path) > 1);
    const QString text = pdfText(path);
    for (int i = 1; i <= 200; ++i) {
        const QString row = QString::fromUtf8("菜%1 1").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY2(text.count(row) == 1, qPrintable(row));
    }
    QVERIFY(text.contains(QString::fromUtf8("合计：200 元")));
}

void PrintTest::unwritableFileIsReported()
{
    endOrder screen;
    screen.setBill(sampleBill());
    screen.show();
    QPrinter printer(QPrinter::HighResolution);
    configurePdf(printer, m_dir.filePath("missing/folder/bill.pdf"));

    QVERIFY(!screen.printOn(&printer));
    QTRY_VERIFY(screen.findChild<QMessageBox *>("printNotice"));
    QVERIFY(screen.findChild<QMessageBox *>("printNotice")->text().contains("missing/folder/bill.pdf"));
    QVERIFY(screen.isVisible());
    QVERIFY(screen.bill() == sampleBill());
    QCOMPARE(screen.tableCount->text(), QStringLiteral("43"));
}

void PrintTest::cancelledDialogPrintsNothing()
{
    endOrder screen;
    screen.setBill(sampleBill());
    screen.show();
    bool dialogSeen = false;
    QTimer::singleShot(0, [&dialogSeen] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        dialogSeen = dialog && dialog->objectName() == QLatin1String("printDialog");
        if (dialog)
            dialog->reject();
    });
    QTest::mouseClick(screen.printBtn, Qt::LeftButton);
    QVERIFY(dialogSeen);
    QVERIFY(screen.isVisible());
    QVERIFY(!screen.findChild<QMessageBox *>());
    QVERIFY(screen.bill() == sampleBill());
}

QTEST_MAIN(PrintTest)
#include "tst_print.moc"
