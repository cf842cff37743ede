#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

// Comma-separated values as spreadsheets open them. A field is quoted when
// it holds a comma, a quote, a line break, or a blank at either end (which a
// spreadsheet would otherwise trim); a quote inside is doubled (RFC 4180). A
// field that a spreadsheet would take for a formula (it starts with =, +, -,
// @, a tab or a carriage return), or for a number, a date or a time that it
// would save again in its own way (007, 1/2, 12:30, full-width １２, true), is written after an
// apostrophe, which keeps it text, and so is one that starts with an
// apostrophe; reading takes that
// apostrophe away again. Lines end in CRLF when written; LF and CRLF both end
// one when read.
class Csv
{
    Q_DECLARE_TR_FUNCTIONS(Csv)

public:
    struct Record {
        // The line of the text where the record starts, from 1; a quoted
        // field may run over several lines.
        int line = 0;
        QStringList fields;
    };

    // What a file starts with, so that a spreadsheet reads it as UTF-8.
    static constexpr QChar byteOrderMark {0xfeff};

    // One record as a line of CSV, with its line end.
    static QString line(const QStringList &fields);
    static void appendLine(QString &out, std::initializer_list<QStringView> fields);

    // The records of the text, empty lines skipped; none when a quote is out
    // of place, and then `error` says where and what.
    static std::optional<QList<Record>> records(QStringView text, QString *error);

    // An error about the record that starts at `line`, as every reader of
    // these files says it.
    static QString atLine(int line, const QString &reason);

private:
    static void appendField(QString &out, QStringView field);
};
