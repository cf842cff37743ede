/*
 * Writes sums already made by Takings as one readable text or as three CSV tables: orders, dishes
 * and totals. The text goes through tr() and is built by helpers that append to one string, in the
 * order in which it is read. The tables keep fixed English names and send each line, header
 * included, through appendCsvLine(), which alone decides whether a site column comes first. No
 * amounts are added up here, so text and tables agree as long as both read the same Takings.
 */
#include "report/TakingsReport.h"

#include "order/Csv.h"
#include "report/LineFormat.h"

#include <algorithm>

namespace {

// `number` in `width` digits, zeros in front; as it is when it has more.
void appendDigits(QString &text, int number, int width)
{
    // bounds[width] is the first number too long for the width: with width 2, 7 becomes 07 and 100
    // is written as it is. The check on width comes before the lookup and also keeps the digits
    // within their four places.
    constexpr int bounds[] = {1, 10, 100, 1000, 10000};
    QChar digits[4];
    if (number < 0 || width > 4 || number >= bounds[width]) {
        text += QString::number(number);
        return;
    }
    // Filled from the right, since number % 10 gives the last digit first; places left over get 0.
    for (int i = width - 1; i >= 0; --i, number /= 10)
        digits[i] = QChar(u'0' + number % 10);
    text.append(digits, width);
}

} // namespace

TakingsReport::TakingsReport(const Takings &takings, const ReportPeriod &period)
    : m_takings(takings)
    , m_period(period)
{
}

QString TakingsReport::periodText() const
{
    const QString first = m_period.first.toString(Qt::ISODate);
    if (m_period.isOneDay())
        return first;
    // Both dates go into one arg() call, which fills both markers in a single pass.
    return tr("%1 to %2").arg(first, m_period.last.toString(Qt::ISODate));
}

QString TakingsReport::timeText(const QDateTime &time, TimeShown shown) const
{
    // Written digit by digit: QDateTime::toString reads its format again for
    // each order, and that is most of a long report's time.
    const QDateTime local = m_clock.toLocal(time);
    const QDate date = local.date();
    const QTime clock = local.time();
    QString text;
    // A four-digit year with date, time and seconds takes 10 + 1 + 8 = 19 characters, the longest
    // usual form.
    text.reserve(19);
    if (shown != TimeShown::Time) {
        appendDigits(text, date.year(), 4);
        text += QLatin1Char('-');
        appendDigits(text, date.month(), 2);
        text += QLatin1Char('-');
        appendDigits(text, date.day(), 2);
        text += QLatin1Char(' ');
    }
    appendDigits(text, clock.hour(), 2);
    text += QLatin1Char(':');
    appendDigits(text, clock.minute(), 2);
    if (shown == TimeShown::DateAndSeconds) {
        text += QLatin1Char(':');
        appendDigits(text, clock.second(), 2);
    }
    return text;
}

void TakingsReport::appendDishNames(QString &out, const StoredOrder &order)
{
    for (const OrderedDish &dish : order.dishes) {
        // Compares addresses, not names, so that a dish ordered twice in a row still gets its
        // separator: "Tea; Tea". first() is reached only inside the loop, when there is a dish.
        if (&dish != &order.dishes.first())
            out += QLatin1String("; ");
        out += dish.name;
    }
}

QString TakingsReport::text(const QString &journal) const
{
    using State = StoredOrder::State;
    // An estimate, not a limit: 100 orders reserve 9024 characters, and a longer text still grows
    // as needed.
    QString out;
    // About as much as it will hold, so that it grows once or twice.
    out.reserve(m_takings.orders().size() * 80 + 1024);
    out += tr("Quorin takings for %1 (local time; an order counts on the day it was opened)\n")
               .arg(periodText());
    out += tr("Journal: %1\n\n").arg(journal);
    appendSites(out);
    const Takings::Sum &confirmed = m_takings.sum(State::Confirmed);
    out += tr("Confirmed orders: %1\n").arg(confirmed.count);
    out += tr("Takings: %1 yuan\n").arg(confirmed.amount);
    appendOrders(out, State::Confirmed);
    out += QLatin1Char('\n');
    appendDishesSold(out);
    out += QLatin1Char('\n');
    const Takings::Sum &discarded = m_takings.sum(State::Discarded);
    out += tr("Discarded orders: %1, worth %2 yuan\n")
               .arg(QString::number(discarded.count), QString::number(discarded.amount));
    appendOrders(out, State::Discarded);
    out += QLatin1Char('\n');
    const Takings::Sum &unfinished = m_takings.sum(State::Unfinished);
    out += tr("Unfinished orders: %1, worth %2 yuan\n")
               .arg(QString::number(unfinished.count), QString::number(unfinished.amount));
    appendOrders(out, State::Unfinished);
    return out;
}

QString TakingsReport::siteName(const QString &site)
{
    // Only for the readable text; the CSV site column leaves an unnamed site empty.
    return site.isEmpty() ? tr("(unnamed)") : site;
}

QString TakingsReport::orderNumber(const StoredOrder &order)
{
    // Ids are told apart by their site: order 12 of site north reads north/12, and plain 12 where
    // the site has no name.
    const QString number = QString::number(order.id);
    return order.site.isEmpty() ? number : order.site + QLatin1Char('/') + number;
}

// A lone restaurant never names its site, and its report names none.
void TakingsReport::appendSites(QString &out) const
{
    // One named site is enough to list them all, the unnamed one included. This list does not
    // depend on m_bySite, which governs only the sums below.
    const bool named = std::any_of(m_sites.cbegin(), m_sites.cend(),
                                   [](const SiteRows &rows) { return !rows.site.isEmpty(); });
    if (named) {
        out += tr("Sites, each with the time of its latest row:\n");
        for (const SiteRows &rows : m_sites) {
            out += QStringLiteral("  %1  %2\n")
                       .arg(siteName(rows.site), timeText(rows.latest, TimeShown::DateAndSeconds));
        }
        out += QLatin1Char('\n');
    }
    if (!m_bySite)
        return;
    using State = StoredOrder::State;
    out += tr("Takings by site:\n");
    for (const Takings::SiteSums &site : m_takings.bySite()) {
        const auto sum = [&site](State state) { return site.sums[size_t(state)]; };
        // All seven values go in with one call, so a site name that itself contains %2 is not
        // filled in again. That form of arg() takes strings only, hence QString::number().
        out += tr("  %1: confirmed %2, %3 yuan; discarded %4, %5 yuan; unfinished %6, %7 yuan\n")
                   .arg(siteName(site.site), QString::number(sum(State::Confirmed).count),
                        QString::number(sum(State::Confirmed).amount),
                        QString::number(sum(State::Discarded).count),
                        QString::number(sum(State::Discarded).amount),
                        QString::number(sum(State::Unfinished).count),
                        QString::number(sum(State::Unfinished).amount));
    }
    out += QLatin1Char('\n');
}

// Goes through all the orders and keeps those of one state, so each section stays in the order
// that Takings lists them. text() calls it once for each state.
void TakingsReport::appendOrders(QString &out, StoredOrder::State state) const
{
    // A one-day report has its date in the heading, so the time alone is enough there.
    const TimeShown shown = m_period.isOneDay() ? TimeShown::Time : TimeShown::DateAndTime;
    // Translated and cut once, before the loop. The 5 must match the number of values given to
    // appendTo(), which uses the marker numbers as indexes into them.
    const LineFormat line(tr("  Order %1, %2, table %3, by %4: %5 yuan\n"), 5);
    const QString noDishes = tr("(no dishes)");
    for (const StoredOrder &order : m_takings.orders()) {
        if (order.state != state)
            continue;
        line.appendTo(out, orderNumber(order), openedText(order, shown), QString::number(order.table),
                      order.operatorName, QString::number(order.total));
        out += QLatin1String("    ");
        // Only a confirmed order can come here without dishes: Takings drops the others when they
        // are empty. appendDishNames() then adds nothing.
        if (order.dishes.isEmpty())
            out += noDishes;
        appendDishNames(out, order);
        out += QLatin1Char('\n');
    }
}

void TakingsReport::appendDishesSold(QString &out) const
{
    const QList<Takings::DishSold> &dishes = m_takings.dishesSold();
    if (dishes.isEmpty()) {
        out += tr("No dishes were sold.\n");
        return;
    }
    const QString count = tr("Count");
    const QString amount = tr("Amount");
    // Each column is as wide as its heading or its longest number, so all lines must be measured
    // before the first is written. With the heading Count, 5 wide, a count of 12 gets three spaces
    // in front. The dish name comes last and needs no width.
    qsizetype countWidth = count.size();
    qsizetype amountWidth = amount.size();
    for (const Takings::DishSold &dish : dishes) {
        countWidth = qMax(countWidth, QString::number(dish.count).size());
        amountWidth = qMax(amountWidth, QString::number(dish.amount).size());
    }
    out += tr("Dishes sold in the confirmed orders:\n");
    out += QStringLiteral("  %1  %2  %3\n")
               .arg(count.rightJustified(countWidth), amount.rightJustified(amountWidth),
                    tr("Dish"));
    for (const Takings::DishSold &dish : dishes) {
        out += QStringLiteral("  %1  %2  %3\n")
                   .arg(QString::number(dish.count).rightJustified(countWidth),
                        QString::number(dish.amount).rightJustified(amountWidth), dish.name);
    }
}

void TakingsReport::appendCsvHeader(QString &out, std::initializer_list<QStringView> names) const
{
    // The mark has to be the very first thing in the output, so each table calls this once, before
    // any line.
    out += Csv::byteOrderMark;
    // The names of a file format, the same in every language: spreadsheets
    // and scripts look them up.
    appendCsvLine(out, QStringLiteral("site"), names);
}

// The site is left out unless the report is by site, so callers pass it either way, and header and
// lines always have the same number of columns.
void TakingsReport::appendCsvLine(QString &out, const QString &site,
                                  std::initializer_list<QStringView> fields) const
{
    if (!m_bySite) {
        Csv::appendLine(out, fields);
        return;
    }
    // The views are copied into strings here to join the site in one list; the shorter way above
    // passes them on as they are.
    QStringList line {site};
    for (QStringView field : fields)
        line << field.toString();
    out += Csv::line(line);
}

QString TakingsReport::csvOrders() const
{
    QString out;
    out.reserve(m_takings.orders().size() * 100 + 1024);
    appendCsvHeader(out, {u"order", u"state", u"opened", u"table", u"operator", u"dishes", u"count",
                          u"amount"});
    QString dishes;
    for (const StoredOrder &order : m_takings.orders()) {
        dishes.clear();
        appendDishNames(dishes, order);
        // With a column of its own, the site is not repeated in the number.
        appendCsvLine(out, order.site,
                      {m_bySite ? QString::number(order.id) : orderNumber(order), stateName(order.state),
                       openedText(order, TimeShown::DateAndSeconds), QString::number(order.table),
                       order.operatorName, dishes, QString::number(order.dishes.size()),
                       QString::number(order.total)});
    }
    return out;
}

QString TakingsReport::csvDishes() const
{
    QString out;
    appendCsvHeader(out, {u"dish", u"count", u"amount"});
    // A dish sold at two sites gets a line for each. With nothing sold, the table is its header
    // alone.
    const auto appendDishes = [&](const QString &site, const Takings &takings) {
        for (const Takings::DishSold &dish : takings.dishesSold())
            appendCsvLine(out, site, {dish.name, QString::number(dish.count), QString::number(dish.amount)});
    };
    if (!m_bySite) {
        appendDishes(QString(), m_takings);
        return out;
    }
    // ofSite() goes through all the orders again for each site, because bySite() holds sums by
    // state but no dishes. A site with no confirmed orders adds no line.
    for (const Takings::SiteSums &site : m_takings.bySite())
        appendDishes(site.site, m_takings.ofSite(site.site));
    return out;
}

QString TakingsReport::csvTotals() const
{
    using State = StoredOrder::State;
    QString out;
    appendCsvHeader(out, {u"state", u"count", u"amount"});
    const auto appendSums = [&](const QString &site, const auto &sumOf) {
        // All three states are written even when their count is 0, so each site always has three
        // lines, in this order.
        for (const State state : {State::Confirmed, State::Discarded, State::Unfinished}) {
            // The lambdas below return a copy of the sum; binding it to this reference keeps it
            // alive to the end of the loop's turn.
            const Takings::Sum &sum = sumOf(state);
            appendCsvLine(out, site, {stateName(state), QString::number(sum.count), QString::number(sum.amount)});
        }
    };
    if (!m_bySite) {
        appendSums(QString(), [this](State state) { return m_takings.sum(state); });
        return out;
    }
    for (const Takings::SiteSums &site : m_takings.bySite())
        appendSums(site.site, [&site](State state) { return site.sums[size_t(state)]; });
    return out;
}

QStringView TakingsReport::stateName(StoredOrder::State state)
{
    // Without a default, compilers can warn when a state is added and not named here. The words
    // are file values and stay untranslated, and as literals they outlive the views returned.
    switch (state) {
    case StoredOrder::State::Confirmed:
        return u"confirmed";
    case StoredOrder::State::Discarded:
        return u"discarded";
    case StoredOrder::State::Unfinished:
        break;
    }
    return u"unfinished";
}
