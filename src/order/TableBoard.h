#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The six tables as the journal sees them: free, with an unfinished order of
// this restaurant's that any terminal can go on with, or open at another
// terminal (and which). The journal's thread keeps it up to date while the
// table screen follows it; the screen only shows it.
class TableBoard : public QObject
{
    Q_OBJECT

public:
    struct State {
        enum class Kind { Free, Unfinished, HeldElsewhere };
        Kind kind = Kind::Free;
        // Where another terminal holds the table.
        QString heldAt;

        bool operator==(const State &other) const
        {
            return kind == other.kind && heldAt == other.heldAt;
        }
        bool operator!=(const State &other) const { return !(*this == other); }
    };
    using States = QHash<int, State>;

    using QObject::QObject;

    State state(int table) const { return m_states.value(table); }
    // Takes what the journal holds now; tables not named are free.
    void update(const States &states);

signals:
    void changed(int table);

private:
    States m_states;
};
