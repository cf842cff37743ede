#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <array>
#include <limits>
#include <optional>

// The restaurant's menu: five tabs, each a title and its dishes in the order
// they were listed, each dish a name and a price in whole yuan.
//
// As CSV (UTF-8 without a byte order mark, CRLF line ends, RFC 4180 quoting)
// the menu is a header line "tab,dish,price" and then one line per dish: tab
// title, dish name, price. A tab without dishes has no line, so it is not
// written; reading fills the tabs in the order their titles first appear and
// leaves those the file does not name empty, with an empty title.
class Menu
{
    Q_DECLARE_TR_FUNCTIONS(Menu)

public:
    static constexpr int TabCount = 5;
    static constexpr int MaxPrice = std::numeric_limits<int>::max();
    static constexpr qsizetype MaxCsvBytes = 1024 * 1024;

    struct Dish {
        QString name;
        int price = 0;

        QString priceText() const;
        bool operator==(const Dish &other) const;
        bool operator!=(const Dish &other) const { return !(*this == other); }
    };

    struct Tab {
        QString title;
        QList<Dish> dishes;

        bool operator==(const Tab &other) const;
        bool operator!=(const Tab &other) const { return !(*this == other); }
    };

    std::array<Tab, TabCount> tabs;

    // The menu a fresh installation shows.
    static Menu delivered();

    QByteArray toCsv() const;
    // The menu the CSV file describes, or none when anything in it is wrong;
    // then `error` (when given) says what, in English, with the line of the
    // file where the faulty record starts.
    static std::optional<Menu> fromCsv(const QByteArray &bytes, QString *error);

    bool operator==(const Menu &other) const;
    bool operator!=(const Menu &other) const { return !(*this == other); }
};
