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
// Its CSV file is UTF-8, a header line "tab,dish,price", then one line per
// dish: tab title, dish name, price. Written: a byte order mark, CRLF line
// ends, quoting and formula guards as Csv says, tabs in order, a tab without
// dishes not at all. Read, the file is checked whole before anything is taken from it:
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
//   MaxPrice; the file lists at least one dish.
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
