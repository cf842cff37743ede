#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// A print job's options, name and value, as CUPS takes them (copies, sides,
// the driver's own): a plain value, carried from where a print is asked for,
// in its PrintRequest, to the PrintQueue that takes the job. A header of its
// own, so that whoever asks for a print does not include the queue's.
using PrintJobOptions = QList<QPair<QByteArray, QByteArray>>;
