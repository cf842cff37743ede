#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

// The language the screens speak, for as long as the object lives. Their
// texts are written in Chinese, and stay exactly so, whatever the system's
// locale, unless the terminal's setting file names a language whose
// translation is built into the program:
//
//     [screens]
//     language=en
//
// Then Quorin's own texts (the screens, their messages, the bill and the
// other printouts, the delivered menu) come from that translation, and,
// with includeQtTexts(), Qt's own (its dialogs and their buttons) in the
// same language. Without the setting no translation of Quorin's texts is
// installed, and Qt's own texts are Chinese as they have always been.
//
// Made on the main thread, after the application object and before the
// first text is asked for; a program makes one as it starts (the terminal,
// the tools, the kitchen display), so a changed setting counts from the
// next start. A language with no translation built in leaves the texts
// Chinese and says so once on standard error.
class ScreenLanguage
{
    Q_DISABLE_COPY_MOVE(ScreenLanguage)

public:
    static constexpr const char *settingGroup = "screens";
    static constexpr const char *settingKey = "language";

    // The language the terminal's setting file asks for, as written ("en",
    // "en_GB"); empty when it asks for none.
    static QString asked();

    explicit ScreenLanguage(const QString &language = asked());
    ~ScreenLanguage();

    // Whether Quorin's own texts are translated.
    bool translates() const { return m_translates; }

    // Qt's own texts in the same language: Chinese when no other is asked for.
    void includeQtTexts();

private:
    QString m_language;
    QTranslator m_quorinTexts;
    QTranslator m_qtTexts;
    bool m_translates = false;
};
