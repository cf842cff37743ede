#include "order/Menu.h"

#include "order/Csv.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QStringList csvHeader {QStringLiteral("tab"), QStringLiteral("dish"), QStringLiteral("price")};
// The header of a menu whose dishes go to kitchen stations.
const QStringList routedHeader = csvHeader + QStringList {QStringLiteral("station")};

// A text from the file, as an error quotes it.
QString quoted(const QString &text)
{
    constexpr int shown = 40;
    return u'"' + (text.size() > shown ? text.left(shown) + QLatin1String("...") : text) + u'"';
}

std::optional<QString> fromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The text of the file, without the byte order mark a spreadsheet may put
// first; none when a byte is not UTF-8, and then `error` says on which line.
std::optional<QString> decode(const QByteArray &bytes, QString *error)
{
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    if (std::optional<QString> text = fromUtf8(data))
        return text;
    // No line end falls inside a character, so each line decodes alone.
    int line = 1;
    for (qsizetype start = 0;; ++line) {
        const qsizetype end = data.indexOf('\n', start);
        if (end < 0 || !fromUtf8(data.sliced(start, end - start)))
            break;
        start = end + 1;
    }
    *error = Csv::atLine(line, Menu::tr("not valid UTF-8; save the file as CSV in UTF-8"));
    return std::nullopt;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool hasControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Characters that turn the direction of the text around them: a name with
// one reads backwards on the screen and on the bill.
bool turnsDirection(char16_t u)
{
    return u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e)
        || (u >= 0x2066 && u <= 0x2069);
}

// Characters of no width: two names that differ by one look alike.
bool cannotBeSeen(char16_t u)
{
    return u == 0x200b || u == 0x200c || u == 0x200d || u == 0x2060 || u == 0xfeff;
}

QString codePoint(QChar c)
{
    return QStringLiteral("U+%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
}

// Why a tab title or dish name (`field`) would not show as it reads, or
// nothing: a line break or other control character, or a character that
// turns its direction or cannot be seen.
QString unreadable(const QString &text, const QString &field)
{
    if (hasControl(text))
        return Menu::tr("the %1 holds a line break or another control character").arg(field);
    for (const QChar c : text) {
        if (turnsDirection(c.unicode()))
            return Menu::tr("the %1 holds %2, which turns the direction of the text")
                .arg(field, codePoint(c));
        if (cannotBeSeen(c.unicode()))
            return Menu::tr("the %1 holds %2, which cannot be seen").arg(field, codePoint(c));
    }
    return {};
}

// Reads a price: digits 0-9 only, at most Menu::MaxPrice.
QString readPrice(const QString &text, int &price)
{
    if (text.isEmpty())
        return Menu::tr("the price is empty");
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return Menu::tr("the price %1 is not a whole number of yuan (digits 0-9 only)")
                .arg(quoted(text));
    }
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value > qulonglong(Menu::MaxPrice))
        return Menu::tr("the price %1 is out of range (0 to %2)")
            .arg(quoted(text), QString::number(Menu::MaxPrice));
    price = int(value);
    return {};
}

// The menu as its file's records build it, one record after another.
class MenuReading
{
public:
    explicit MenuReading(const QStringList &header)
        : m_header(header)
    {
    }

    // Adds the dish the record lists; returns what is wrong with it, or nothing.
    QString add(const Csv::Record &record);
    // The menu read, each tab routed where most of its dishes go.
    Menu menu() const;

private:
    QString wrongColumns(qsizetype count) const;
    QString enterTab(const QString &title, int line);
    QString checkName(const QString &name) const;
    static QString readStation(const QString &text, QString &station);
    static void routeByMost(Menu::Tab &tab);

    const QStringList m_header;
    Menu m_menu;
    int m_tab = -1;
    std::array<int, Menu::TabCount> m_tabLine {};
    // Per tab, the line where each dish name was listed.
    std::array<QHash<QString, int>, Menu::TabCount> m_dishLines;
};

QString MenuReading::add(const Csv::Record &record)
{
    const QStringList &fields = record.fields;
    if (fields.size() != m_header.size())
        return wrongColumns(fields.size());
    QString wrong = enterTab(fields[0], record.line);
    if (wrong.isEmpty())
        wrong = checkName(fields[1]);
    Menu::Dish dish {fields[1], 0, std::nullopt};
    if (wrong.isEmpty())
        wrong = readPrice(fields[2], dish.price);
    if (wrong.isEmpty() && fields.size() > csvHeader.size())
        wrong = readStation(fields[3], dish.station.emplace());
    if (!wrong.isEmpty())
        return wrong;
    m_menu.tabs[m_tab].dishes.append(dish);
    m_dishLines[m_tab].insert(dish.name, record.line);
    return {};
}

QString MenuReading::wrongColumns(qsizetype count) const
{
    const QString expected = QString::number(m_header.size());
    const QString columns = m_header.join(QStringLiteral(", "));
    return count < m_header.size()
               ? Menu::tr("a column is missing: %1 of %2 (%3)")
                     .arg(QString::number(count), expected, columns)
               : Menu::tr("an extra column: %1 where %2 are expected (%3)")
                     .arg(QString::number(count), expected, columns);
}

// An empty cell sends the dish to no station.
QString MenuReading::readStation(const QString &text, QString &station)
{
    station = text;
    if (text.isEmpty())
        return {};
    if (isBlank(text))
        return Menu::tr("the station is blank; leave it empty for a dish that goes to no station");
    return Menu::stationNameProblem(text);
}

// The tab goes where most of its dishes go, the first such station when two
// are as many; a dish that goes elsewhere keeps a route of its own.
void MenuReading::routeByMost(Menu::Tab &tab)
{
    QHash<QString, int> counts;
    int most = 0;
    for (const Menu::Dish &dish : std::as_const(tab.dishes)) {
        const int count = ++counts[*dish.station];
        if (count > most) {
            most = count;
            tab.station = *dish.station;
        }
    }
    for (Menu::Dish &dish : tab.dishes) {
        if (dish.station == tab.station)
            dish.station.reset();
    }
}

Menu MenuReading::menu() const
{
    Menu menu = m_menu;
    if (m_header.size() > csvHeader.size()) {
        for (Menu::Tab &tab : menu.tabs)
            routeByMost(tab);
    }
    return menu;
}

// Makes the tab with this title the one the next dishes go to, a new tab
// when the title is new.
QString MenuReading::enterTab(const QString &title, int line)
{
    if (isBlank(title))
        return Menu::tr("the tab title is empty");
    if (const QString wrong = unreadable(title, Menu::tr("tab title")); !wrong.isEmpty())
        return wrong;
    if (m_tab >= 0 && m_menu.tabs[m_tab].title == title)
        return {};
    for (int tab = 0; tab < m_tab; ++tab) {
        if (m_menu.tabs[tab].title == title)
            return Menu::tr("tab %1 appears again after another tab (it starts at line %2); "
                            "keep a tab's dishes together")
                .arg(quoted(title), QString::number(m_tabLine[tab]));
    }
    if (m_tab + 1 == Menu::TabCount)
        return Menu::tr("a sixth tab, %1; the menu has five tabs").arg(quoted(title));
    ++m_tab;
    m_menu.tabs[m_tab].title = title;
    m_tabLine[m_tab] = line;
    return {};
}

QString MenuReading::checkName(const QString &name) const
{
    if (isBlank(name))
        return Menu::tr("the dish name is empty");
    if (const QString wrong = unreadable(name, Menu::tr("dish name")); !wrong.isEmpty())
        return wrong;
    const auto listed = m_dishLines[m_tab].constFind(name);
    if (listed != m_dishLines[m_tab].cend())
        return Menu::tr("dish %1 is listed twice in tab %2 (first at line %3)")
            .arg(quoted(name), quoted(m_menu.tabs[m_tab].title), QString::number(*listed));
    return {};
}

} // namespace

QString Menu::Dish::priceText() const
{
    return QString::number(price);
}

bool Menu::Dish::operator==(const Dish &other) const
{
    return name == other.name && price == other.price && station == other.station;
}

bool Menu::Tab::operator==(const Tab &other) const
{
    return title == other.title && dishes == other.dishes && station == other.station;
}

QString Menu::stationNameProblem(const QString &name)
{
    if (isBlank(name))
        return tr("a station's name may not be blank");
    if (name.size() > MaxStationName)
        return tr("a station's name is at most %1 characters; it heads each of its tickets")
            .arg(MaxStationName);
    return unreadable(name, tr("station"));
}

QString Menu::stationOf(const QString &title, const QString &name) const
{
    for (const Tab &tab : tabs) {
        if (tab.title != title)
            continue;
        for (const Dish &dish : tab.dishes) {
            if (dish.name == name)
                return tab.stationOf(dish);
        }
    }
    return {};
}

QList<KitchenTicket> Menu::kitchenTickets(const QList<OrderedDish> &dishes) const
{
    QList<KitchenTicket> tickets;
    if (!isRouted())
        return tickets;
    // Per ticket, where each dish (its tab and name) is among its lines.
    QList<QHash<std::pair<QString, QString>, qsizetype>> lineOf;
    for (const OrderedDish &dish : dishes) {
        const QString station = stationOf(dish.category, dish.name);
        if (station.isEmpty())
            continue;
        qsizetype ticket = 0;
        while (ticket < tickets.size() && tickets[ticket].station != station)
            ++ticket;
        if (ticket == tickets.size()) {
            tickets.append(KitchenTicket());
            tickets.last().station = station;
            lineOf.append(QHash<std::pair<QString, QString>, qsizetype>());
        }
        const std::pair<QString, QString> key {dish.category, dish.name};
        const auto line = lineOf[ticket].constFind(key);
        if (line != lineOf[ticket].cend()) {
            ++tickets[ticket].lines[*line].count;
            continue;
        }
        lineOf[ticket].insert(key, tickets[ticket].lines.size());
        tickets[ticket].lines.append({dish.name, 1});
    }
    return tickets;
}

bool Menu::isRouted() const
{
    return !stations().isEmpty();
}

QStringList Menu::stations() const
{
    QStringList named;
    for (const Tab &tab : tabs) {
        for (const Dish &dish : tab.dishes) {
            const QString station = tab.stationOf(dish);
            if (!station.isEmpty() && !named.contains(station))
                named << station;
        }
    }
    return named;
}

void Menu::keepRoutesOf(const Menu &other)
{
    for (Tab &tab : tabs) {
        const auto same = std::find_if(other.tabs.cbegin(), other.tabs.cend(),
                                       [&](const Tab &old) { return old.title == tab.title; });
        const bool known = same != other.tabs.cend() && !tab.title.isEmpty();
        tab.station = known ? same->station : QString();
        for (Dish &dish : tab.dishes) {
            dish.station.reset();
            for (const Dish &old : known ? same->dishes : QList<Dish>()) {
                if (old.name == dish.name)
                    dish.station = old.station;
            }
        }
    }
}

bool Menu::operator==(const Menu &other) const
{
    return tabs == other.tabs;
}

Menu Menu::delivered()
{
    Menu menu;
    menu.tabs = {{
        {tr("炒菜类"), {{tr("杭州小笼包"), 3}, {tr("干拌面 "), 4}, {tr("蒸饺"), 3}}},
        {tr("小吃类"), {{tr("家长豆腐"), 8}, {tr("宫保鸡丁"), 12}, {tr("鱼香肉丝"), 12}}},
        {tr("汤 类"), {{tr("西湖牛肉羹"), 15}, {tr("紫菜汤"), 6}, {tr("鸡蛋汤"), 6}}},
        {tr("主食类"), {{tr("米饭"), 3}, {tr("馒头"), 1}, {tr("面条"), 3}}},
        {tr("其他类"), {{tr("餐具"), 1}}},
    }};
    return menu;
}

QByteArray Menu::toCsv() const
{
    const bool routed = isRouted();
    QString text = Csv::byteOrderMark + Csv::line(routed ? routedHeader : csvHeader);
    for (const Tab &tab : tabs) {
        for (const Dish &dish : tab.dishes) {
            QStringList fields {tab.title, dish.name, dish.priceText()};
            if (routed)
                fields << tab.stationOf(dish);
            text += Csv::line(fields);
        }
    }
    return text.toUtf8();
}

std::optional<Menu> Menu::fromCsv(const QByteArray &bytes, QString *error, bool *hasStations)
{
    QString why;
    const auto fail = [&] {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.size() > MaxCsvBytes) {
        why = tr("the file is larger than %1 bytes, the most a menu file may hold").arg(MaxCsvBytes);
        return fail();
    }
    const std::optional<QString> text = decode(bytes, &why);
    if (!text)
        return fail();
    const std::optional<QList<Csv::Record>> records = Csv::records(*text, &why);
    if (!records)
        return fail();
    if (records->isEmpty()) {
        why = tr("the file is empty");
        return fail();
    }
    const QStringList &header = records->first().fields;
    if (header != csvHeader && header != routedHeader) {
        why = Csv::atLine(records->first().line,
                          tr("the first line must be the header %1").arg(csvHeader.join(u',')));
        return fail();
    }
    if (records->size() == 1) {
        why = tr("the file lists no dish");
        return fail();
    }
    MenuReading reading(header);
    for (const Csv::Record &record : records->sliced(1)) {
        why = reading.add(record);
        if (!why.isEmpty()) {
            why = Csv::atLine(record.line, why);
            return fail();
        }
    }
    if (hasStations)
        *hasStations = header == routedHeader;
    return reading.menu();
}
