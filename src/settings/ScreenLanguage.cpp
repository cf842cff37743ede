/*
 * Installs translators for the language that the setting file names and removes them when the
 * object dies. asked() supplies the constructor's default argument, and the constructor settles
 * m_translates, which includeQtTexts() later reads to choose the language of Qt's own texts.
 */
#include "settings/ScreenLanguage.h"

#include "settings/SettingFile.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>

namespace {

// Where qt_add_translations puts the program's own translations.
const char *const translationsFolder = ":/i18n";

// The screens are written in Chinese: asking for it asks for no translation.
bool isScreensOwn(const QString &language)
{
    // Regional names count too: zh_TW asks for no translation either.
    return QLocale(language).language() == QLocale::Chinese;
}

} // namespace

QString ScreenLanguage::asked()
{
    const QString settingFile = SettingFile::defaultPath();
    if (!QFileInfo(settingFile).isFile())
        return QString();
    const QSettings settings(settingFile, QSettings::IniFormat);
    return settings.value(QLatin1String(settingGroup) + QLatin1Char('/') + QLatin1String(settingKey))
        .toString()
        .trimmed();
}

ScreenLanguage::ScreenLanguage(const QString &language)
    : m_language(language)
{
    if (m_language.isEmpty() || isScreensOwn(m_language))
        return;
    // "en_GB" finds quorin_en when there is no quorin_en_GB.
    m_translates = m_quorinTexts.load(QLocale(m_language), QStringLiteral("quorin"),
                                      QStringLiteral("_"), QLatin1String(translationsFolder))
        && QCoreApplication::installTranslator(&m_quorinTexts);
    if (!m_translates)
        qWarning("Quorin: no translation into \"%s\" ([%s] %s in %s); the screens speak Chinese",
                 qUtf8Printable(m_language), settingGroup, settingKey,
                 qUtf8Printable(SettingFile::defaultPath()));
}

ScreenLanguage::~ScreenLanguage()
{
    // Removing a translator that was never installed only returns false, so no record of what was
    // installed is needed.
    QCoreApplication::removeTranslator(&m_qtTexts);
    QCoreApplication::removeTranslator(&m_quorinTexts);
}

// The choice rests on m_translates, not on m_language: when the language asked for has no
// translation, Qt's dialogs turn Chinese like the screens.
void ScreenLanguage::includeQtTexts()
{
    // Qt's own texts are written in English.
    const QLocale language(m_translates ? m_language : QStringLiteral("zh_CN"));
    // A filled m_qtTexts means an earlier call has loaded it, so a repeated call does not install
    // it twice.
    if (m_qtTexts.isEmpty()
        && m_qtTexts.load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qtTexts);
}
