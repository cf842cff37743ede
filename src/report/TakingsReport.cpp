#include "TakingsReport.h"

#include <QTimeZone>

namespace {

// In a CSV file these are names of a file format, the same in every
// language; spreadsheets and scripts look them up.
const QStringList csvColumns {"section", "order", "opened", "table", "operator", "dishes",
                              "count", "amount"};

QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

TakingsReport::TakingsReport(const Takings &takings, const ReportPeriod &period)
    : m_takings(takings)
    , m_period(period)
    , m_localZone(QTimeZone::systemTimeZone())
{
}

QString TakingsReport::periodText() const
{
    const QString first = m_period.first.toString(Qt::ISODate);
    if (m_period.isOneDay())
        return first;
    return tr("%1 to %2").arg(first, m_period.last.toString(Qt::ISODate));
}

QString TakingsReport::openedText(const StoredOrder &order, const QString &format) const
{
    // The zone's own rules: a conversion through the C library would look at
    // the system's zone file again for each order. A zone that Qt does not
    // know is left to the C library.
    const QDateTime local = m_localZone.isValid() ? order.openedAt.toTimeZone(m_localZone)
                                                  : order.openedAt.toLocalTime();
    return local.toString(format);
}

QString TakingsReport::dishNames(const StoredOrder &order)
{
    QStringList names;
    names.reserve(order.dishes.size());
    for (const OrderedDish &dish : order.dishes)
        names.append(dish.name);
    return names.join(QLatin1String("; "));
}

QString TakingsReport::text(const QString &journal) const
{
    using State = StoredOrder::State;
    QString out;
    // About as much as it will hold, so that it grows once or twice.
    out.reserve(m_takings.orders().size() * 80 + 1024);
    out += tr("Quorin takings for %1 (local time; an order counts on the day it was opened)\n")
               .arg(periodText());
    out += tr("Journal: %1\n\n").arg(journal);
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

void TakingsReport::appendOrders(QString &out, StoredOrder::State state) const
{
    const QString format = m_period.isOneDay() ? QStringLiteral("HH:mm")
                                               : QStringLiteral("yyyy-MM-dd HH:mm");
    const QString line = tr("  Order %1, %2, table %3, by %4: %5 yuan\n");
    const QString noDishes = tr("(no dishes)");
    for (const StoredOrder &order : m_takings.orders()) {
        if (order.state != state)
            continue;
        out += line.arg(QString::number(order.id), openedText(order, format),
                        QString::number(order.table), order.operatorName,
                        QString::number(order.total));
        out += QLatin1String("    ") + (order.dishes.isEmpty() ? noDishes : dishNames(order))
            + QLatin1Char('\n');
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

QString TakingsReport::csv() const
{
    using State = StoredOrder::State;
    QString out = csvLine(csvColumns);
    out.reserve(m_takings.orders().size() * 100 + 1024);
    appendCsvOrders(out, QStringLiteral("confirmed"), State::Confirmed);
    for (const Takings::DishSold &dish : m_takings.dishesSold()) {
        out += csvLine({QStringLiteral("dish"), QString(), QString(), QString(), QString(),
                        dish.name, QString::number(dish.count), QString::number(dish.amount)});
    }
    appendCsvOrders(out, QStringLiteral("discarded"), State::Discarded);
    appendCsvOrders(out, QStringLiteral("unfinished"), State::Unfinished);
    return out;
}

void TakingsReport::appendCsvOrders(QString &out, const QString &section,
                                    StoredOrder::State state) const
{
    const Takings::Sum &sum = m_takings.sum(state);
    out += csvLine({section + QStringLiteral(" total"), QString(), QString(), QString(), QString(),
                    QString(), QString::number(sum.count), QString::number(sum.amount)});
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (const StoredOrder &order : m_takings.orders()) {
        if (order.state != state)
            continue;
        out += csvLine({section, QString::number(order.id), openedText(order, format),
                        QString::number(order.table), order.operatorName, dishNames(order),
                        QString::number(order.dishes.size()), QString::number(order.total)});
    }
}

QString TakingsReport::csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted.append(csvField(field));
    return quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
}
