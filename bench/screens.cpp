// Building each screen, against building a bare dialog with the same number
// of children of the same classes. Run it with -callgrind for instruction
// counts.

#include "screens/endorder.h"
#include "screens/login.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// The caller owns the dialog. A name that matches none of the tests gives an endOrder, which is
// how the "endOrder" rows get theirs.
QDialog *makeScreen(const QString &className)
{
    if (className == QLatin1String("login"))
        return new login;
    if (className == QLatin1String("selectTable"))
        return new selectTable;
    if (className == QLatin1String("orderDishes"))
        return new orderDishes;
    return new endOrder;
}

// The classes of a screen's children, in creation order.
QStringList childClasses(const QString &className)
{
    // This screen is built only to be read, and is destroyed on return.
    std::unique_ptr<QDialog> screen(makeScreen(className));
    QStringList classes;
    for (QObject *child : screen->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        classes << QLatin1String(child->metaObject()->className());
    // The ordering screen's pages and their lists sit inside its tab widget.
    for (QObject *child : screen->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^menu[A-Z]"))))
        classes << QLatin1String(child->metaObject()->className());
    for (QObject *child : screen->findChildren<QTreeWidget *>(QRegularExpression(QStringLiteral("^list"))))
        classes << QLatin1String(child->metaObject()->className());
    return classes;
}

// The caller owns the dialog, which owns its children. They all sit directly in it, even those
// that the real screen nests in its tab widget. A class not named below, such as a subclass, is
// stood in for by a plain QWidget.
QDialog *makeFloor(const QStringList &classes)
{
    auto *dialog = new QDialog;
    for (const QString &name : classes) {
        if (name == QLatin1String("QLabel"))
            new QLabel(dialog);
        else if (name == QLatin1String("QLineEdit"))
            new QLineEdit(dialog);
        else if (name == QLatin1String("QPushButton"))
            new QPushButton(dialog);
        else if (name == QLatin1String("QFrame"))
            new QFrame(dialog);
        else if (name == QLatin1String("QTreeWidget"))
            new QTreeWidget(dialog);
        else if (name == QLatin1String("QTabWidget"))
            new QTabWidget(dialog);
        else
            new QWidget(dialog);
    }
    dialog->resize(600, 480);
    return dialog;
}

} // namespace

// Qt Test runs the private slots and calls construct once for each row that construct_data adds.
class BenchScreens : public QObject
{
    Q_OBJECT

private slots:
    void construct_data();
    void construct();
};

void BenchScreens::construct_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("floor");
    // Two rows for each screen, the real one and its floor, which makes eight. The names must be
    // spelled as makeScreen compares them.
    for (const char *name : {"login", "selectTable", "orderDishes", "endOrder"}) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s floor", name) << QString::fromLatin1(name) << true;
    }
}

void BenchScreens::construct()
{
    QFETCH(QString, className);
    QFETCH(bool, floor);
    // Read outside the measured block, and for the real rows too, although only the floor uses the
    // list. Each row has thus built its screen once before measuring starts.
    const QStringList classes = childClasses(className);
    // The dialog is destroyed at the end of each pass, so the figures include taking it down as
    // well as building it, for screen and floor alike.
    QBENCHMARK {
        std::unique_ptr<QDialog> dialog(floor ? makeFloor(classes) : makeScreen(className));
    }
}

// Supplies main with the QApplication that widgets need. The moc file is included after it because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(BenchScreens)
#include "screens.moc"
