#pragma once

#include <QString>

class QPrinter;
struct PrintRequest;

// The printer and paper that the last bill went to, offered first for the
// next one. Kept in Printing.conf beside the login setting, group [printer]
// with the keys `name` (the queue) and `paper` (the paper's key).
class PrintSettings
{
public:
    // $XDG_CONFIG_HOME/Quorin/Printing.conf
    static QString defaultPath();

    explicit PrintSettings(const QString &path = defaultPath());

    // Chooses the remembered printer and paper while that printer is still
    // there, else the system's default printer and its default paper. With
    // no printer at all, `printer` stays as it is.
    void preselect(QPrinter *printer) const;
    // Chooses the remembered paper again when `printer` is the remembered
    // printer and offers that paper.
    void restorePaper(QPrinter *printer) const;
    // Chooses the paper of `printer`'s queue, or the remembered one when it
    // is the remembered printer.
    void choosePaper(QPrinter *printer) const;

    // Remembers the printer and paper that `request` printed on; a file is
    // no printer and changes nothing.
    void remember(const PrintRequest &request) const;

private:
    QString m_path;
};
