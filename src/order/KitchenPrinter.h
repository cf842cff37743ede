#pragma once

#include <QString>

// A printer a kitchen station's tickets go to: a network receipt printer
// that takes ESC/POS over TCP, or a CUPS queue. A plain value, kept in the
// journal with the stations.
struct KitchenPrinter {
    enum class Kind {
        // No printer set.
        None,
        // A receipt printer on the network, taking ESC/POS over TCP.
        Network,
        // A CUPS queue, printed as a bill is.
        Cups,
    };
    // How a network printer is sent Chinese: as text in its Chinese mode,
    // or drawn as a raster image, for a printer without Chinese characters.
    enum class Mode { Text, Image };

    static constexpr int defaultPort = 9100;

    Kind kind = Kind::None;
    // For a network printer.
    QString host;
    int port = defaultPort;
    // The roll's width: 58 or 80.
    int paperMm = 80;
    Mode mode = Mode::Text;
    // For a CUPS queue.
    QString queue;

    bool isSet() const { return kind != Kind::None; }

    bool operator==(const KitchenPrinter &other) const
    {
        return kind == other.kind && host == other.host && port == other.port
            && paperMm == other.paperMm && mode == other.mode && queue == other.queue;
    }
    bool operator!=(const KitchenPrinter &other) const { return !(*this == other); }
};
Q_DECLARE_TYPEINFO(KitchenPrinter, Q_RELOCATABLE_TYPE);
