// The screens in English on request: the translation holds every text that
// lupdate finds in the sources, and with [screens] language=en no screen,
// message, print dialog, printed bill or tool's export shows a Chinese
// character; without the setting the texts are exactly the Chinese ones
// they are written in.

#include "Files.h"
#include "journal/JournalOrder.h"
#include "journal/OrderJournal.h"
#include "order/Menu.h"
#include "order/Tables.h"
#include "OrderSteps.h"
#include "print/BillPrinter.h"
#include "print/PrintRequest.h"
#include "PrivateCups.h"
#include "Screens.h"
#include "screens/BillPrintFlow.h"
#include "screens/PrintSettings.h"
#include "screens/endorder.h"
#include "screens/login.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"
#include "settings/ScreenGuidance.h"
#include "settings/ScreenLanguage.h"
#include "settings/SettingFile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QXmlStreamReader>

#include <climits>
#include <functional>
#include <memory>

namespace {

bool holdsChinese(const QString &text)
{
    for (const char32_t character : text.toUcs4()) {
        if (QChar::script(character) == QChar::Script_Han)
            return true;
    }
    return false;
}

void addModelTexts(const QAbstractItemModel *model, const QModelIndex &parent, QStringList &texts)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            texts << index.data(Qt::DisplayRole).toString() << index.data(Qt::ToolTipRole).toString();
            addModelTexts(model, index, texts);
        }
    }
}

// What one widget shows or says: its own text, its list's rows and column
// titles, its tabs, its tooltip and what a screen reader says of it.
QStringList textsOf(QWidget *widget)
{
    QStringList texts {widget->windowTitle(), widget->toolTip(), widget->accessibleName(),
                       widget->accessibleDescription()};
    if (auto *label = qobject_cast<QLabel *>(widget))
        texts << label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        texts << button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        texts << edit->text() << edit->placeholderText();
    // A message's details hold the system's own words too (a path, what a
    // printer says of itself), in whatever language they come.
    if (auto *edit = qobject_cast<QTextEdit *>(widget); edit && !qobject_cast<QMessageBox *>(edit->window()))
        texts << edit->toPlainText();
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        texts << group->title();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        texts << combo->currentText();
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    if (auto *header = qobject_cast<QHeaderView *>(widget); header && header->model()) {
        for (int section = 0; section < header->count(); ++section)
            texts << header->model()->headerData(section, header->orientation()).toString();
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
        addModelTexts(view->model(), view->rootIndex(), texts);
    }
    texts.removeAll(QString());
    return texts;
}

// Every text of `window` and of every widget in it, shown or waiting behind
// a tab or a button, each after the name of the widget that holds it.
QStringList windowTexts(QWidget *window)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    QStringList texts;
    for (QWidget *widget : std::as_const(widgets)) {
        for (const QString &text : textsOf(widget))
            texts << QStringLiteral("%1 (%2): %3").arg(widget->objectName(),
                                                      QLatin1String(widget->metaObject()->className()), text);
    }
    return texts;
}

// The windows shown now, `window` among them, hold texts, and none of them
// a Chinese character.
void verifyEnglish(QWidget *window)
{
    QVERIFY(window);
    QVERIFY2(window->isVisible(), qPrintable(window->objectName()));
    QStringList chinese;
    for (QWidget *shown : QApplication::topLevelWidgets()) {
        if (!shown->isVisible())
            continue;
        const QStringList texts = windowTexts(shown);
        QVERIFY2(!texts.isEmpty(), qPrintable(shown->objectName()));
        for (const QString &text : texts) {
            if (holdsChinese(text))
                chinese << text;
        }
    }
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
}

// Stops the test at the first window that is not all English.
#define VERIFY_ENGLISH(window) \
    do { \
        verifyEnglish(window); \
        if (QTest::currentTestFailed()) \
            return; \
    } while (false)

// Runs `act` once on the window named `name`, as soon as it is shown and
// whichever event loop shows it (a modal dialog's own among them).
void whenOpened(const QString &name, std::function<void(QWidget *)> act)
{
    class Watch : public QObject
    {
    public:
        Watch(const QString &name, std::function<void(QWidget *)> act)
            : QObject(qApp), m_name(name), m_act(std::move(act))
        {
            qApp->installEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *window = qobject_cast<QWidget *>(watched);
            if (event->type() == QEvent::Show && window && window->isWindow()
                && window->objectName() == m_name) {
                qApp->removeEventFilter(this);
                // Once the window's own event loop runs.
                QTimer::singleShot(0, window, [window, act = m_act] { act(window); });
                deleteLater();
            }
            return false;
        }

    private:
        QString m_name;
        std::function<void(QWidget *)> m_act;
    };
    new Watch(name, std::move(act));
}

QMessageBox *shownBox(const QString &name)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->objectName() == name && box->isVisible())
            return box;
    }
    return nullptr;
}

QMessageBox *waitForBox(const QString &name)
{
    waitUntil([&name] { return shownBox(name) != nullptr; });
    return shownBox(name);
}

Bill sampleBill()
{
    return Bill {3, {{QStringLiteral("Xiaolongbao"), QStringLiteral("3")}}, 3,
                 QDateTime(QDate(2027, 1, 4), QTime(18, 5))};
}

// The bill screen of the sample bill, shown; pressPrint() presses
// "打印账单" and waits until the screen has said how the print went.
struct BillScreen : endOrder {
    BillScreen()
    {
        setBill(sampleBill());
        show();
    }

    bool pressPrint()
    {
        QSignalSpy settled(printing(), &BillPrintFlow::settled);
        QTest::mouseClick(printBtn, Qt::LeftButton);
        return settled.wait(30000);
    }
};

// In the print dialog, the printer `printer`, or printing into a file.
void choosePrinter(QWidget *dialog, const QString &printer)
{
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    QVERIFY(printers);
    const int index = printer.isEmpty() ? printers->count() - 1 : printers->findText(printer);
    QVERIFY2(index >= 0, qPrintable(printer));
    printers->setCurrentIndex(index);
}

QString run(const QString &program, const QStringList &arguments, int *status = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    if (status)
        *status = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The texts of the <translation> the reader has just entered: its numerus
// forms, or its one text.
QStringList translationTexts(QXmlStreamReader &xml)
{
    QStringList forms;
    QString text;
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
            forms << xml.readElementText();
        else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
            break;
    }
    return forms.isEmpty() ? QStringList {text.trimmed()} : forms;
}

// What is wrong with a translation file as lupdate left it: texts without
// a translation (new ones), texts gone from the sources, and translations
// that are empty or hold Chinese. `texts` gets each of its texts with its
// context.
QStringList translationFaults(const QString &tsFile, QStringList *texts)
{
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + tsFile};
    QStringList faults;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    texts->clear();
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString where = context + QStringLiteral(" \"") + source + QLatin1Char('"');
            *texts << where;
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            if (!type.isEmpty())
                faults << type + QStringLiteral(": ") + where;
            for (const QString &text : translationTexts(xml)) {
                if (text.isEmpty() || holdsChinese(text))
                    faults << QStringLiteral("translated as \"%1\": %2").arg(text, where);
            }
        }
    }
    if (xml.hasError())
        faults << xml.errorString();
    return faults;
}

// Writes `keys` into the [screens] group of the terminal's setting file, or
// takes the group away when there are none.
void setScreens(const QVariantMap &keys)
{
    QCOMPARE(SettingFile::replaceGroup(SettingFile::defaultPath(), QLatin1String(ScreenLanguage::settingGroup), keys),
             SettingFile::Written::Yes);
}

enum class Locale { Chinese, English };

} // namespace

Q_DECLARE_METATYPE(Locale)

class LanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void translationIsComplete();
    void languageFollowsTheSetting_data();
    void languageFollowsTheSetting();

    void loginInEnglish();
    void tablesAndOrderingInEnglish();
    void totalTooLargeInEnglish();
    void billInEnglish();
    void printDialogInEnglish();
    void printTroubleInEnglish();
    void toolsExportInEnglish();

private:
    // The setting language=en, with the screens' guidance on, and the
    // translation installed as the program's start installs it.
    void speakEnglish();

    QTemporaryDir m_home;
    PrivateCups m_cups;
    std::unique_ptr<ScreenLanguage> m_language;
    QWidgetList m_windowsBefore;
};

void LanguageTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Proposed files go to the documents folder of a home of the test's own.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
    QVERIFY2(m_cups.start(), "the private CUPS did not start");
}

void LanguageTest::init()
{
    // No printer or paper remembered from the test before.
    QFile::remove(PrintSettings::defaultPath());
    m_windowsBefore = QApplication::topLevelWidgets();
}

// The screens a test opened go, and the language with them.
void LanguageTest::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget() && !m_windowsBefore.contains(window))
            delete window;
    }
    settle();
    m_language.reset();
    setScreens({});
}

void LanguageTest::speakEnglish()
{
    setScreens({{QLatin1String(ScreenLanguage::settingKey), QStringLiteral("en")},
                {QLatin1String(ScreenGuidance::settingKey), true}});
    m_language = std::make_unique<ScreenLanguage>();
    m_language->includeQtTexts();
    QVERIFY(m_language->translates());
}

// lupdate over a copy of the translation finds nothing to add and nothing
// gone: a text added to the sources without its English fails here.
void LanguageTest::translationIsComplete()
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("quorin_en.ts"));
    QVERIFY(QFile::copy(QStringLiteral(TRANSLATION), copy));
    const QStringList options = QStringLiteral(LUPDATE_OPTIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int status = -1;
    const QString said = run(QStringLiteral(LUPDATE),
                             options + QStringList {QStringLiteral("@" TRANSLATED_SOURCES),
                                                    QStringLiteral("-ts"), copy},
                             &status);
    QVERIFY2(status == 0, qPrintable(said));

    QStringList before;
    QStringList after;
    const QStringList kept = translationFaults(QStringLiteral(TRANSLATION), &before);
    QVERIFY2(kept.isEmpty(), qPrintable(kept.join(QLatin1Char('\n'))));
    QStringList faults = translationFaults(copy, &after);
    for (const QString &text : std::as_const(before)) {
        if (!after.contains(text))
            faults << QStringLiteral("gone from the sources: ") + text;
    }
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("translations/quorin_en.ts is behind the sources (cmake --build "
                                       "build --target update_translations, then translate):\n")
                        + faults.join(QLatin1Char('\n'))));
    QVERIFY(!before.isEmpty());
}

void LanguageTest::languageFollowsTheSetting_data()
{
    QTest::addColumn<QVariant>("language");
    QTest::addColumn<Locale>("locale");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("okButton");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("firstDish");
    QTest::addColumn<QString>("warning");

    const QString ok = QString::fromUtf8("确  定");
    const QString three = QString::fromUtf8("三号桌");
    const QString dish = QString::fromUtf8("杭州小笼包");
    QTest::newRow("delivered: no setting")
        << QVariant() << Locale::Chinese << false << ok << three << dish << QString();
    QTest::newRow("no setting on an English system")
        << QVariant() << Locale::English << false << ok << three << dish << QString();
    QTest::newRow("language=zh_CN")
        << QVariant("zh_CN") << Locale::English << false << ok << three << dish << QString();
    QTest::newRow("language=en")
        << QVariant("en") << Locale::Chinese << true << "OK" << "Table 3" << "Xiaolongbao" << QString();
    QTest::newRow("language=en_GB")
        << QVariant("en_GB") << Locale::Chinese << true << "OK" << "Table 3" << "Xiaolongbao" << QString();
    QTest::newRow("language=fr, which Quorin does not speak")
        << QVariant("fr") << Locale::English << false << ok << three << dish
        << "Quorin: no translation into \"fr\"";
}

// The screens speak the language the setting asks for, and Chinese, as
// written, without it or when there is no such translation, whatever the
// system's language.
void LanguageTest::languageFollowsTheSetting()
{
    QFETCH(QVariant, language);
    QFETCH(Locale, locale);
    QFETCH(bool, translated);
    QFETCH(QString, okButton);
    QFETCH(QString, table);
    QFETCH(QString, firstDish);
    QFETCH(QString, warning);

    if (language.isValid())
        setScreens({{QLatin1String(ScreenLanguage::settingKey), language}});
    const QLocale before;
    const auto restoreLocale = qScopeGuard([&before] { QLocale::setDefault(before); });
    QLocale::setDefault(locale == Locale::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                  : QLocale(QLocale::Chinese, QLocale::China));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));

    ScreenLanguage screens;
    QCOMPARE(screens.translates(), translated);
    login entry;
    QCOMPARE(entry.okButton->text(), okButton);
    QCOMPARE(Tables::name(3), table);
    QCOMPARE(Menu::delivered().tabs[0].dishes.first().name, firstDish);
    // The tools' own texts are English either way.
    QCOMPARE(QCoreApplication::translate("Tool", "Shows this help."), QStringLiteral("Shows this help."));
}

void LanguageTest::loginInEnglish()
{
    speakEnglish();
    login entry;
    entry.show();
    VERIFY_ENGLISH(&entry);

    // A login setting open to others is refused, and said so.
    QTemporaryDir folder;
    const QString open = folder.filePath(QStringLiteral("Quorin.conf"));
    writeFile(open, deliveredSetting());
    QVERIFY(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup));
    login refusing;
    refusing.followSetting(open);
    refusing.show();
    QVERIFY(waitForBox(QStringLiteral("credentialsNotice")));
    VERIFY_ENGLISH(&refusing);
}

void LanguageTest::tablesAndOrderingInEnglish()
{
    speakEnglish();
    FreshJournal journal;
    {
        // Table 2 holds an order left unfinished.
        OrderJournal orders(journal.location());
        QString error;
        auto unfinished = JournalOrder::take(orders, 2, QStringLiteral("admin"), &error);
        QVERIFY2(unfinished, qPrintable(error));
        QVERIFY2(added(*unfinished, {QStringLiteral("Rice"), QStringLiteral("Staples"), QStringLiteral("3")}, &error),
                 qPrintable(error));
    }
    // Another terminal holds table 4.
    OrderJournal other(journal.location());
    QString error;
    QVERIFY2(other.claimTable(4, &error), qPrintable(error));
    const std::unique_ptr<selectTable> tables = newTableScreen();
    tables->show();
    QVERIFY(waitUntil([&tables] {
        return tables->tableBtn2->property("unfinished").toBool()
            && !tables->tableBtn4->property("inUseElsewhere").toString().isEmpty();
    }));
    VERIFY_ENGLISH(tables.get());

    // Opening it says that its order is back.
    clickTable(tables.get(), 2);
    orderDishes *restored = waitForScreen<orderDishes>();
    QVERIFY(restored);
    QMessageBox *notice = waitForBox(QStringLiteral("restoredNotice"));
    QVERIFY(notice);
    VERIFY_ENGLISH(notice);
    notice->close();

    // The menu and the order, and the question before the order is given up.
    orderByMouse(restored, QStringLiteral("Dumplings"));
    VERIFY_ENGLISH(restored);
    bool asked = false;
    whenOpened(QStringLiteral("discardQuestion"), [&asked](QWidget *question) {
        asked = true;
        verifyEnglish(question);
        QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("keepButton")), Qt::LeftButton);
    });
    QTest::keyClick(restored, Qt::Key_Escape);
    QVERIFY(asked);
    QVERIFY(restored->isVisible());
}

void LanguageTest::totalTooLargeInEnglish()
{
    speakEnglish();
    FreshJournal journal;
    const std::unique_ptr<orderDishes> order = newOrderScreen();
    order->show();
    QVERIFY(order->order());
    const OrderedDish banquet {QStringLiteral("Banquet"), QStringLiteral("Others"),
                               QString::number(INT_MAX - 1)};
    QCOMPARE(order->order()->add(banquet), Order::Click::Taken);
    waitRecorded(order.get());
    orderByMouse(order.get(), QStringLiteral("Kung Pao chicken"));
    VERIFY_ENGLISH(waitForBox(QStringLiteral("overflowNotice")));
}

void LanguageTest::billInEnglish()
{
    speakEnglish();
    BillScreen bill;
    QVERIFY(bill.findChild<QLabel *>(QStringLiteral("nextHint")));
    VERIFY_ENGLISH(&bill);

    // And on paper.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("bill.pdf"));
    BillPrinter printer(sampleBill(), BillPrint::Copy);
    QVERIFY(printer.print(PrintRequest::toFile(pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                                QMarginsF(10, 10, 10, 10)))));
    const QString paper = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    QVERIFY2(paper.contains(QStringLiteral("Total: 3 yuan")), qPrintable(paper));
    QVERIFY2(paper.contains(QStringLiteral("COPY")), qPrintable(paper));
    QVERIFY2(!holdsChinese(paper), qPrintable(paper));
    QVERIFY2(!holdsChinese(printer.outcome()), qPrintable(printer.outcome()));
}

// The print dialog's own texts: the file it proposes, the question before
// a file is replaced, and what the screen says once the bill is saved.
void LanguageTest::printDialogInEnglish()
{
    speakEnglish();
    BillScreen bill;
    QString proposed;
    whenOpened(QStringLiteral("printDialog"), [&proposed](QWidget *dialog) {
        verifyEnglish(dialog);
        choosePrinter(dialog, QString());
        proposed = dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->text();
        static_cast<QDialog *>(dialog)->accept();
    });
    QVERIFY(bill.pressPrint());
    QVERIFY2(proposed.endsWith(QStringLiteral("/Documents/Bill-Table 3-20270104-1805.pdf")), qPrintable(proposed));
    QMessageBox *done = waitForBox(QStringLiteral("printDone"));
    QVERIFY(done);
    VERIFY_ENGLISH(done);
    done->close();

    bool asked = false;
    whenOpened(QStringLiteral("printDialog"), [&asked](QWidget *dialog) {
        choosePrinter(dialog, QString());
        whenOpened(QStringLiteral("replaceQuestion"), [&asked, dialog](QWidget *question) {
            asked = true;
            verifyEnglish(question);
            // Keeping the file leaves the print dialog open.
            QTest::mouseClick(static_cast<QMessageBox *>(question)->button(QMessageBox::No), Qt::LeftButton);
            static_cast<QDialog *>(dialog)->reject();
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    QVERIFY(bill.pressPrint());
    QVERIFY(asked);
}

// A printer that refuses the bill, and a print system that does not answer,
// whose offer leads to the dialog that saves the bill as a PDF file.
void LanguageTest::printTroubleInEnglish()
{
    speakEnglish();
    BillScreen bill;
    whenOpened(QStringLiteral("printDialog"), [](QWidget *dialog) {
        choosePrinter(dialog, QStringLiteral("Rejecting"));
        static_cast<QDialog *>(dialog)->accept();
    });
    QVERIFY(bill.pressPrint());
    QMessageBox *refused = waitForBox(QStringLiteral("printNotice"));
    QVERIFY(refused);
    VERIFY_ENGLISH(refused);
    refused->close();

    // A print system that has stopped answering, as a hung one does.
    QVERIFY(m_cups.pause());
    const auto resume = qScopeGuard([this] { m_cups.resume(); });
    QSignalSpy settled(bill.printing(), &BillPrintFlow::settled);
    QTest::mouseClick(bill.printBtn, Qt::LeftButton);
    QVERIFY(waitUntil([] { return shownBox(QStringLiteral("printSystemSilent")); }, std::chrono::seconds(20)));
    QMessageBox *offer = shownBox(QStringLiteral("printSystemSilent"));
    VERIFY_ENGLISH(offer);
    QTest::mouseClick(offer->button(QMessageBox::Save), Qt::LeftButton);
    auto *files = bill.findChild<QFileDialog *>(QStringLiteral("pdfFileDialog"));
    QVERIFY(files);
    QVERIFY(QTest::qWaitForWindowExposed(files));
    VERIFY_ENGLISH(files);
    files->reject();
    QTRY_COMPARE(settled.size(), 1);
}

// The tools follow the setting too: their messages are English anyway, and
// what they export speaks the screens' language.
void LanguageTest::toolsExportInEnglish()
{
    setScreens({{QLatin1String(ScreenLanguage::settingKey), QStringLiteral("en")}});
    int status = -1;
    const QString menu = run(QStringLiteral(MENU_TOOL), {QStringLiteral("export")}, &status);
    QCOMPARE(status, 0);
    QVERIFY2(menu.contains(QStringLiteral("\r\nWok,Xiaolongbao,3\r\n")), qPrintable(menu));
    QVERIFY2(!holdsChinese(menu), qPrintable(menu));
}

QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
