#pragma once

#include "order/KitchenTicket.h"
#include "order/StoredOrder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <optional>

// The restaurant's menu: five tabs, each a title and its dishes in the order
// they were listed, each dish a name and a price in whole yuan. Each tab is
// routed to the kitchen station that cooks its dishes, or to none, and a
// dish may go elsewhere than its tab (餐具 to no station at all).
//
// Its CSV file is UTF-8, a header line "tab,dish,price", then one line per
// dish: tab title, dish name, price. A menu routed to a station has a fourth
// column, "station": the station the dish goes to, empty for none. Written:
// a byte order mark, CRLF line ends, quoting and formula guards as Csv says,
// tabs in order, a tab without dishes not at all, the station column only
// when a dish goes to a station. Read, the file is checked whole before
// anything is taken from it:
// - at most MaxCsvBytes; a byte order mark first is skipped, LF or CRLF end a
//   line, empty lines are skipped; the header is exact;
// - titles and names are taken as they are, blanks included, and compared
//   exactly; neither may be blank or hold a control character (a line break),
//   a character that turns the direction of the text (U+061C, U+200E,
//   U+200F, U+202A-U+202E, U+2066-U+2069) or one of no width (U+200B-U+200D,
//   U+2060, U+FEFF);
// - the tabs are filled in the order their titles first appear, and a tab's
//   dishes come together; a tab the file does not name stays empty, with an
//   empty title (so an empty tab between others moves to the end);
// - a name is listed once in a tab; a price is digits 0-9 only, at most
//   MaxPrice; the file lists at least one dish;
// - a station's name is read as a title is; each tab goes to the station
//   most of its dishes go to (the first of them when two are as many), and
//   a dish that goes elsewhere is routed on its own. A file without the
//   column routes nothing (see keepRoutesOf).
class Menu
{
    Q_DECLARE_TR_FUNCTIONS(Menu)

public:
    static constexpr int TabCount = 5;
    static constexpr int MaxPrice = std::numeric_limits<int>::max();
    static constexpr qsizetype MaxCsvBytes = 1024 * 1024;
    // A station's name heads each of its tickets in large print, eight
    // characters to a line on a 58 mm roll.
    static constexpr qsizetype MaxStationName = 20;

    struct Dish {
        QString name;
        int price = 0;
        // Where the dish goes when not where its tab goes: a station, or
        // empty for none.
        std::optional<QString> station = std::nullopt;

        QString priceText() const;
        bool operator==(const Dish &other) const;
        bool operator!=(const Dish &other) const { return !(*this == other); }
    };

    struct Tab {
        QString title;
        QList<Dish> dishes;
        // The station its dishes go to; empty for none.
        QString station = QString();

        // Where `dish` of this tab goes; empty for none.
        QString stationOf(const Dish &dish) const { return dish.station.value_or(station); }

        bool operator==(const Tab &other) const;
        bool operator!=(const Tab &other) const { return !(*this == other); }
    };

    std::array<Tab, TabCount> tabs;

    // The menu a fresh installation shows.
    static Menu delivered();

    // Where the dish `name` of the tab titled `title` goes: the station, or
    // empty for none (also for a dish the menu does not list).
    QString stationOf(const QString &title, const QString &name) const;
    // Why `name` cannot name a kitchen station (it is blank, longer than
    // MaxStationName, or would not read as it is, as for a title), in
    // English; empty when it can.
    static QString stationNameProblem(const QString &name);
    // What an order holding `dishes` (in the order clicked) tells the
    // kitchen: a ticket for each station that has dishes among them, in the
    // order its first dish was clicked, each dish once with its count, in
    // the order first clicked; none when no dish goes to a station. Only
    // each ticket's station and lines are filled.
    QList<KitchenTicket> kitchenTickets(const QList<OrderedDish> &dishes) const;
    // Whether any dish goes to a station.
    bool isRouted() const;
    // Every station a dish goes to, each once, in the order of the menu.
    QStringList stations() const;
    // The routes of `other` for this menu's tabs and dishes, matched by
    // title and name: what a file without the station column keeps of the
    // menu it replaces. A new tab goes nowhere; a new dish goes where its
    // tab goes.
    void keepRoutesOf(const Menu &other);

    QByteArray toCsv() const;
    // The menu the CSV file describes, or none when anything in it is wrong;
    // `hasStations` (when given) says whether the file has the station column;
    // then `error` (when given) says what, in English, with the line of the
    // file where the faulty record starts.
    static std::optional<Menu> fromCsv(const QByteArray &bytes, QString *error,
                                       bool *hasStations = nullptr);

    bool operator==(const Menu &other) const;
    bool operator!=(const Menu &other) const { return !(*this == other); }
};
