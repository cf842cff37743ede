#pragma once

// A CSV file opened in LibreOffice Calc, without a screen, and saved again
// as CSV, as a person who opens it in a spreadsheet and saves it would.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

// The file Calc saves from `csv` (UTF-8 without a byte order mark, commas,
// quotes where needed); nothing, with `error`, when Calc is missing or fails.
// Calc is left to find the characters' encoding itself.
inline std::optional<QByteArray> savedByCalc(const QString &csv, QString *error)
{
    const QString calc = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (calc.isEmpty()) {
        *error = QStringLiteral("soffice is missing; scripts/install-deps installs LibreOffice Calc");
        return std::nullopt;
    }
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("out"));
    QProcess soffice;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), work.path());
    soffice.setProcessEnvironment(environment);
    soffice.start(calc, {QStringLiteral("-env:UserInstallation=")
                             + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,,1"),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                         QStringLiteral("--outdir"), out, csv});
    if (!soffice.waitForFinished(180000) || soffice.exitStatus() != QProcess::NormalExit
        || soffice.exitCode() != 0) {
        soffice.kill();
        soffice.waitForFinished();
        *error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(soffice.readAllStandardError());
        return std::nullopt;
    }
    QFile saved(QDir(out).filePath(QFileInfo(csv).completeBaseName() + QStringLiteral(".csv")));
    if (!saved.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("soffice saved nothing: ") + QString::fromLocal8Bit(soffice.readAllStandardOutput());
        return std::nullopt;
    }
    return saved.readAll();
}
