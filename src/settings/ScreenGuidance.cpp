/*
 * Looks up one switch in the terminal's INI file on every call, keeping no copy; a missing file or
 * key means off.
 */
#include "settings/ScreenGuidance.h"

#include "settings/SettingFile.h"

#include <QFileInfo>
#include <QSettings>

bool ScreenGuidance::isOn()
{
    const QString settingFile = SettingFile::defaultPath();
    if (!QFileInfo(settingFile).isFile())
        return false;
    const QSettings settings(settingFile, QSettings::IniFormat);
    return settings.value(QLatin1String(settingGroup) + QLatin1Char('/') + QLatin1String(settingKey))
        .toBool();
}
