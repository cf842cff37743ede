#pragma once

#include "core/Problem.h"
#include "print/PrintRequest.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

class PaperDocument;
class QPagedPaintDevice;

// Prints a document on a CUPS queue or into a PDF file and makes sure of
// the result: a queue that is stopped or refuses jobs gets nothing, what
// the print system answered is checked, and a file is written whole or not
// at all. It needs no screen and may run on any thread; every question to
// the print system gives up within seconds.
class DocumentPrinter
{
    Q_DECLARE_TR_FUNCTIONS(DocumentPrinter)

public:
    // Lays the document out for the paper of `device`.
    using LayOut = std::function<std::unique_ptr<PaperDocument>(const QPageLayout &, QPagedPaintDevice *)>;

    // `title` names the job and the PDF.
    DocumentPrinter(const QString &title, LayOut layOut);

    // On roll paper as one page as long as the document. Returns whether
    // the document was handed over; error() says why not.
    bool print(const PrintRequest &request);

    Problem error() const { return m_error; }
    // The print system's number for the job; 0 for a file.
    int job() const { return m_job; }

private:
    bool printToFile(const PrintRequest &request);
    bool printToQueue(const PrintRequest &request);
    // The document as a PDF for the request's paper; a roll's page is made
    // as long as the document, up to `longest` points when that is not 0.
    bool render(const PrintRequest &request, qreal longest, QByteArray *pdf, QPageLayout *used);
    bool paint(QPagedPaintDevice *device, qreal longest);
    // Qt's PDF engine failed at `step`; it is not the printer's fault.
    static Problem unpainted(const QString &step);
    // The paper as CUPS names it.
    static QByteArray media(const QPageLayout &page);

    QString m_title;
    LayOut m_layOut;
    Problem m_error;
    int m_job = 0;
};
