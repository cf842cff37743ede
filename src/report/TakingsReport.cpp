#include "TakingsReport.h"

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
    return order.openedAt.toLocalTime().toString(format);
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
    QString out;
    out += tr("Quorin takings for %1 (local time; an order counts on the day it was opened)\n")
               .arg(periodText());
    out += tr("Journal: %1\n\n").arg(journal);
    out += tr("Confirmed orders: %1\n").arg(m_takings.confirmed().orders.size());
    out += tr("Takings: %1 yuan\n").arg(m_takings.confirmed().amount);
    appendOrders(out, m_takings.confirmed().orders);
    out += QLatin1Char('\n');
    appendDishesSold(out);
    out += QLatin1Char('\n');
    out += tr("Discarded orders: %1, worth %2 yuan\n")
               .arg(QString::number(m_takings.discarded().orders.size()),
                    QString::number(m_takings.discarded().amount));
    appendOrders(out, m_takings.discarded().orders);
    out += QLatin1Char('\n');
    out += tr("Unfinished orders: %1, worth %2 yuan\n")
               .arg(QString::number(m_takings.unfinished().orders.size()),
                    QString::number(m_takings.unfinished().amount));
    appendOrders(out, m_takings.unfinished().orders);
    return out;
}

void TakingsReport::appendOrders(QString &out, const QList<StoredOrder> &orders) const
{
    const QString format = m_period.isOneDay() ? QStringLiteral("HH:mm")
                                               : QStringLiteral("yyyy-MM-dd HH:mm");
    const QString noDishes = tr("(no dishes)");
    for (const StoredOrder &order : orders) {
        out += tr("  Order %1, %2, table %3, by %4: %5 yuan\n")
                   .arg(QString::number(order.id), openedText(order, format),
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
    QString out = csvLine(csvColumns);
    appendCsvOrders(out, QStringLiteral("confirmed"), m_takings.confirmed());
    for (const Takings::DishSold &dish : m_takings.dishesSold()) {
        out += csvLine({QStringLiteral("dish"), QString(), QString(), QString(), QString(),
                        dish.name, QString::number(dish.count), QString::number(dish.amount)});
    }
    appendCsvOrders(out, QStringLiteral("discarded"), m_takings.discarded());
    appendCsvOrders(out, QStringLiteral("unfinished"), m_takings.unfinished());
    return out;
}

void TakingsReport::appendCsvOrders(QString &out, const QString &section,
                                    const Takings::Orders &orders) const
{
    out += csvLine({section + QStringLiteral(" total"), QString(), QString(), QString(), QString(),
                    QString(), QString::number(orders.orders.size()),
                    QString::number(orders.amount)});
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (const StoredOrder &order : orders.orders) {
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
