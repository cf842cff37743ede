#include "order/Csv.h"

#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The length of the line end at `at`, or 0 when there is none.
qsizetype lineEnd(QStringView text, qsizetype at)
{
    if (text.at(at) == u'\n')
        return 1;
    return text.mid(at, 2) == u"\r\n" ? 2 : 0;
}

bool endsField(QStringView text, qsizetype at)
{
    // The size is tested first because lineEnd reads the character at `at`, which must exist.
    return at == text.size() || text.at(at) == u',' || lineEnd(text, at);
}

bool needsQuotes(QStringView field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return !field.isEmpty() && (field.front().isSpace() || field.back().isSpace());
}

// What keeps a field text in a spreadsheet.
constexpr QChar textMark = u'\'';

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits where `pattern` has 9, its own character elsewhere.
bool fitsPattern(QStringView field, QStringView pattern)
{
    if (field.size() != pattern.size())
        return false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (pattern.at(i) == u'9' ? !isDigit(field.at(i)) : field.at(i) != pattern.at(i))
            return false;
    }
    return true;
}

// A spreadsheet carries a time past the end of its day or minute over into
// the next: 2026-01-01 24:00:00 comes back as 2026-01-02 00:00:00.
bool isDayAndTime(QStringView field)
{
    return fitsPattern(field, u"9999-99-99 99:99:99")
        && QTime::isValid(field.sliced(11, 2).toInt(), field.sliced(14, 2).toInt(),
                          field.sliced(17, 2).toInt());
}

// What a spreadsheet saves again as it read it: a whole number without a
// leading zero, short enough to keep every digit, and a day or a time
// written as the reports write them.
bool comesBackAsIs(QStringView field)
{
    const bool wholeNumber = field.size() <= 15 && (field.size() == 1 || field.front() != u'0')
        && std::all_of(field.begin(), field.end(), isDigit);
    return wholeNumber || fitsPattern(field, u"9999-99-99") || isDayAndTime(field);
}

// A spreadsheet set to Chinese reads full-width digits and signs (the yen
// sign ￥ too, which is past the rest of them), other
// scripts' digits and 〇 as it reads 0 to 9 and the signs: １２ comes back
// as 12.
QChar asNumberCharacter(QChar c)
{
    if (c >= u'\uff01' && c <= u'\uff5e')
        return QChar(c.unicode() - 0xfee0);
    if (c == u'\u3007')
        return u'0';
    return c.isDigit() ? QChar(u'0' + c.digitValue()) : c;
}

// A word that a spreadsheet reads in a number, a date or a time: an
// exponent's e, a month's name (Jan 1 comes back as 01/01/27) and AM or PM
// (12:30 PM as 12:30:00 PM).
bool isNumberWord(QStringView word)
{
    static const QStringList months {u"january"_s, u"february"_s, u"march"_s, u"april"_s, u"may"_s, u"june"_s,
                                     u"july"_s, u"august"_s, u"september"_s, u"october"_s, u"november"_s,
                                     u"december"_s};
    const QString lower = word.toString().toLower();
    return std::all_of(lower.cbegin(), lower.cend(), [](QChar c) { return c == u'e'; })
        || lower == u"am" || lower == u"pm" || lower == u"sept"
        || std::any_of(months.cbegin(), months.cend(),
                       [&](const QString &month) { return lower == month || lower == month.first(3); });
}

// A spreadsheet reads a field of digits, signs and words of numbers as a
// number, a date or a time, and saves it again in its own way: 007 as 7,
// 1/2 as a date. It takes a no-break space for a blank.
bool readsAsNumber(QStringView field)
{
    QString mapped(field.size(), Qt::Uninitialized);
    std::transform(field.begin(), field.end(), mapped.begin(), asNumberCharacter);
    bool digit = false;
    for (qsizetype at = 0; at < mapped.size();) {
        const QChar c = mapped.at(at);
        qsizetype word = at;
        while (word < mapped.size() && mapped.at(word).isLetter() && mapped.at(word).unicode() < 0x80)
            ++word;
        if (word > at && !isNumberWord(QStringView(mapped).sliced(at, word - at)))
            return false;
        if (word > at) {
            at = word;
            continue;
        }
        if (isDigit(c))
            digit = true;
        else if (!QStringView(u" \u00a0\u202f.,:/%()+-$\u00a3\u00a5\u20ac\uffe5").contains(c))
            return false;
        ++at;
    }
    return digit && !comesBackAsIs(field);
}

// A spreadsheet reads true and false in any case as its own TRUE and FALSE.
bool readsAsTruth(QStringView field)
{
    return field.compare(u"true", Qt::CaseInsensitive) == 0 || field.compare(u"false", Qt::CaseInsensitive) == 0;
}

bool needsTextMark(QStringView field)
{
    return !field.isEmpty()
        && (QStringView(u"=+-@\t\r'").contains(field.front()) || readsAsNumber(field) || readsAsTruth(field));
}

// Each function below reads from `at` on, moves `at` past what it read and
// counts the line ends it passes in `line`; it returns what is wrong, or
// nothing.

QString readQuoted(QStringView text, qsizetype &at, int &line, QString &field)
{
    ++at;
    for (;;) {
        if (at == text.size())
            return Csv::tr("a quoted field is not closed");
        const QChar c = text.at(at++);
        if (c == u'"') {
            // One quote is already passed here. A second right after it stands for a quote in the
            // field, so "a""b" reads as a"b; anything else, or the end of the text, means the
            // field is closed.
            if (at == text.size() || text.at(at) != u'"')
                break;
            ++at;
        } else if (c == u'\n') {
            // Counting the LF alone makes a CRLF inside quotes one line; its CR still goes into
            // the field.
            ++line;
        }
        field += c;
    }
    if (!endsField(text, at))
        return Csv::tr("text after the closing quote of a field");
    return {};
}

QString readField(QStringView text, qsizetype &at, int &line, QString &field)
{
    if (at < text.size() && text.at(at) == u'"')
        return readQuoted(text, at, line, field);
    while (!endsField(text, at)) {
        if (text.at(at) == u'"')
            return Csv::tr("a quote inside a field that does not start with one");
        field += text.at(at++);
    }
    return {};
}

QString readRecord(QStringView text, qsizetype &at, int &line, QStringList &fields)
{
    for (;;) {
        QString field;
        const QString wrong = readField(text, at, line, field);
        if (!wrong.isEmpty())
            return wrong;
        // Applies to quoted and unquoted fields alike, and takes one apostrophe at most.
        if (field.startsWith(textMark))
            field.remove(0, 1);
        fields.append(field);
        if (at == text.size() || text.at(at) != u',')
            break;
        // A comma promises another field, so "a," gives two fields, the second empty.
        ++at;
    }
    // With no comma here and text left, readField can only have stopped at a line end, so lineEnd
    // gives 1 or 2.
    if (at < text.size()) {
        at += lineEnd(text, at);
        ++line;
    }
    return {};
}

} // namespace

void Csv::appendField(QString &out, QStringView field)
{
    const bool quoted = needsQuotes(field);
    if (quoted)
        out += u'"';
    // The mark goes inside the quotes, where reading finds it as the field's first character: =1,2
    // becomes "'=1,2".
    if (needsTextMark(field))
        out += textMark;
    if (!quoted) {
        out += field;
        return;
    }
    for (const QChar c : field) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void Csv::appendLine(QString &out, std::initializer_list<QStringView> fields)
{
    for (const QStringView &field : fields) {
        // The address tells the first field, so `field` must stay a reference to the list's own
        // element.
        if (&field != fields.begin())
            out += u',';
        appendField(out, field);
    }
    out += QLatin1String("\r\n");
}

QString Csv::line(const QStringList &fields)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        appendField(out, fields.at(i));
    }
    return out + QLatin1String("\r\n");
}

std::optional<QList<Csv::Record>> Csv::records(QStringView text, QString *error)
{
    QList<Record> records;
    qsizetype at = 0;
    int line = 1;
    while (at < text.size()) {
        if (const qsizetype end = lineEnd(text, at)) {
            at += end;
            ++line;
            continue;
        }
        // Keeps the line before readRecord moves the counter on, so an error in a field of several
        // lines names the record's first line.
        Record record {line, {}};
        const QString wrong = readRecord(text, at, line, record.fields);
        if (!wrong.isEmpty()) {
            if (error)
                *error = atLine(record.line, wrong);
            return std::nullopt;
        }
        records.append(record);
    }
    return records;
}

QString Csv::atLine(int line, const QString &reason)
{
    return tr("line %1: %2").arg(QString::number(line), reason);
}
