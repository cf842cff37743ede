#include "print/PrintQueue.h"
#include "print/PrintProblem.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QSize>
#include <QTemporaryFile>
#include <QUrl>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Response = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

// The statuses up to this one are successes, including those where the print system ignored,
// replaced or found conflicting attributes.
bool succeeded()
{
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// One request about `uri` (and a job on it, when `job` is not 0).
Response ask(http_t *http, ipp_op_t operation, const QByteArray &uri, int job,
             std::vector<const char *> wanted)
{
    // libcups takes a null connection for its own default one and would ask there, without this
    // queue's server and time limit.
    if (!http)
        return Response(nullptr, &ippDelete);
    ipp_t *request = ippNewRequest(operation);
    // IPP wants the target right after the charset and language that ippNewRequest() put in, and
    // the job's number after its printer.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    if (job != 0)
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(wanted.size()), nullptr, wanted.data());
    // cupsDoRequest() frees the request itself, so only the response needs an owner.
    Response response(cupsDoRequest(http, request, "/"), &ippDelete);
    // A refusal can carry a response too; dropping it lets callers test the pointer alone.
    if (!succeeded())
        response.reset();
    return response;
}

// Reads the first value only. No type is asked for, because states such as "printer-state" are
// enums, not plain integers.
int integer(ipp_t *response, const char *name, int otherwise)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute ? ippGetInteger(attribute, 0) : otherwise;
}

QString text(ipp_t *response, const char *name)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute ? QString::fromUtf8(ippGetString(attribute, 0, nullptr)).trimmed() : QString();
}

// `seconds` limits the connecting first and then, set again on the open connection, each later
// wait for data. The result is null when no connection came about.
std::shared_ptr<http_t> connectTo(const QByteArray &server, int seconds)
{
    std::shared_ptr<http_t> http(httpConnect2(server.constData(), ippPort(), nullptr, AF_UNSPEC,
                                              cupsEncryption(), 1, seconds * 1000, nullptr),
                                 &httpClose);
    if (http)
        httpSetTimeout(http.get(), seconds, nullptr, nullptr);
    return http;
}

// A job's option in the name that CUPS reads.
using Option = QPair<QByteArray, QByteArray>;

// A queue as the print system lists it, with the options that the user's
// lpoptions give it or its instance.
using Destination = std::shared_ptr<const cups_dest_t>;

// The queue `name` and its instance (an instance that is not listed is its
// queue); nothing when there is no such queue. cupsGetNamedDest is not
// asked: when the print system does not answer for the queue, it looks for
// one on the network and asks again over a connection of its own, which
// waits for a minute where the print system hangs.
Destination destinationOf(http_t *http, const QByteArray &name, const QByteArray &instance)
{
    cups_dest_t *listed = nullptr;
    const int count = http ? cupsGetDests2(http, &listed) : 0;
    const std::shared_ptr<cups_dest_t> all(listed, [count](cups_dest_t *dests) { cupsFreeDests(count, dests); });
    const cups_dest_t *found =
        cupsGetDest(name.constData(), instance.isEmpty() ? nullptr : instance.constData(), count, listed);
    if (!found && !instance.isEmpty())
        found = cupsGetDest(name.constData(), nullptr, count, listed);
    return found && !name.isEmpty() ? Destination(all, found) : nullptr;
}

// libcups marks its PPD functions deprecated in favour of cupsCopyDestInfo,
// whose answers are not the print dialog's: PWG's names for the papers,
// sizes in hundredths of a millimetre, and Letter as the default paper of a
// queue that sets no media. Qt's print dialog reads the queue's PPD, and so
// do the questions about paper here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using Driver = std::unique_ptr<ppd_file_t, void (*)(ppd_file_t *)>;

// The PPD of the queue `name` with its defaults marked, and over them the
// options of the instance (its own paper, say); nothing for a queue that
// has none. It is fetched over `http`, which gives up as every other
// question does: libcups' cupsGetPPD3 would open a connection of its own to
// a print system on a local socket, and wait on it as long as it takes.
Driver driverOf(http_t *http, const QByteArray &name, const QByteArray &instance)
{
    Driver none(nullptr, &ppdClose);
    const Destination destination = destinationOf(http, name, instance);
    QTemporaryFile file;
    if (!destination || !file.open())
        return none;
    const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(QString::fromUtf8(destination->name)) + ".ppd";
    if (cupsGetFd(http, resource.constData(), file.handle()) != HTTP_STATUS_OK)
        return none;
    Driver driver(ppdOpenFile(QFile::encodeName(file.fileName()).constData()), &ppdClose);
    if (!driver)
        return none;
    ppdMarkDefaults(driver.get());
    cupsMarkOptions(driver.get(), destination->num_options, destination->options);
    return driver;
}

// A paper of the driver, and how near its edges the printer cannot print,
// in points.
struct Paper {
    QPageSize size;
    QMarginsF unprintable;
};

// A paper as Qt's printer names it: the standard size whose PPD name the
// driver gives it, or else its size in whole points, which is a standard
// size's when within three points of one.
QPageSize pageSizeOf(const ppd_size_t &size, const char *text)
{
    const QString name = QString::fromUtf8(size.name);
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        if (QPageSize::key(QPageSize::PageSizeId(id)) == name)
            return QPageSize(QPageSize::PageSizeId(id));
    }
    return QPageSize(QSize(qRound(size.width), qRound(size.length)), QString::fromUtf8(text));
}

// The paper of the driver's PageSize `choice`; nothing for one it gives no
// size.
std::optional<Paper> paperOf(ppd_file_t *driver, const ppd_choice_t &choice)
{
    const ppd_size_t *size = ppdPageSize(driver, choice.choice);
    const QPageSize pageSize = size ? pageSizeOf(*size, choice.text) : QPageSize();
    if (!pageSize.isValid() || pageSize.sizePoints().isEmpty())
        return std::nullopt;
    return Paper{pageSize, QMarginsF(size->left, size->length - size->top, size->width - size->right, size->bottom)};
}

QList<Paper> papersOf(ppd_file_t *driver)
{
    const ppd_option_t *sizes = driver ? ppdFindOption(driver, "PageSize") : nullptr;
    QList<Paper> offered;
    for (int i = 0; sizes && i < sizes->num_choices; ++i) {
        if (const std::optional<Paper> paper = paperOf(driver, sizes->choices[i]))
            offered.append(*paper);
    }
    return offered;
}

std::optional<Paper> markedPaperOf(ppd_file_t *driver)
{
    const ppd_choice_t *marked = driver ? ppdFindMarkedChoice(driver, "PageSize") : nullptr;
    return marked ? paperOf(driver, *marked) : std::nullopt;
}

// Qt's printer starts on A4 with ten points round the page, widened where
// the printer cannot print A4 as near the edge (the driver's own A4, or
// else a page of its custom sizes). Each paper set after widens the margins
// where the printer cannot print that paper as near the edge, and never
// narrows them.
QPageLayout startingPage(ppd_file_t *driver, const QList<Paper> &papers)
{
    const auto a4 = std::find_if(papers.cbegin(), papers.cend(),
                                 [](const Paper &paper) { return paper.size.id() == QPageSize::A4; });
    QMarginsF unprintable;
    if (a4 != papers.cend())
        unprintable = a4->unprintable;
    else if (driver)
        unprintable = QMarginsF(driver->custom_margins[0], driver->custom_margins[3], driver->custom_margins[2],
                                driver->custom_margins[1]);
    constexpr qreal margin = 10;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin),
                       QPageLayout::Point, unprintable);
}

QPageLayout pageOn(const QPageLayout &start, const Paper &paper)
{
    QPageLayout page = start;
    page.setPageSize(paper.size, paper.unprintable);
    return page;
}

QByteArray sidesOf(ppd_file_t *driver)
{
    const ppd_choice_t *duplex = driver ? ppdFindMarkedChoice(driver, "Duplex") : nullptr;
    if (duplex && qstrcmp(duplex->choice, "DuplexNoTumble") == 0)
        return "two-sided-long-edge";
    if (duplex && qstrcmp(duplex->choice, "DuplexTumble") == 0)
        return "two-sided-short-edge";
    return QByteArray();
}

#pragma GCC diagnostic pop

} // namespace

// Copies the name, because cupsServer() points into libcups' own settings for the thread, which
// cupsSetServer() overwrites.
QByteArray PrintQueue::server()
{
    return QByteArray(cupsServer());
}

PrintQueue::PrintQueue(const QString &name, const QByteArray &server)
    : PrintQueue(name, server, answerSeconds)
{
}

PrintQueue::PrintQueue(const QString &name, const QByteArray &server, int seconds)
    : m_name(name.section(QLatin1Char('/'), 0, 0))
    , m_instance(name.section(QLatin1Char('/'), 1).toUtf8())
    , m_server(server)
    , m_seconds(seconds)
    , m_http(connectTo(server, seconds))
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", m_name.toUtf8().constData());
    m_uri = uri;
}

QString PrintQueue::defaultQueue(const QByteArray &server)
{
    const PrintQueue system(QString(), server);
    // Asked for the default, which it finds over `http` alone.
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)> destination(
        system.m_http ? cupsGetNamedDest(system.m_http.get(), nullptr, nullptr) : nullptr,
        [](cups_dest_t *found) { cupsFreeDests(1, found); });
    if (!destination)
        return QString();
    const QString name = QString::fromUtf8(destination->name);
    return destination->instance ? name + QLatin1Char('/') + QString::fromUtf8(destination->instance) : name;
}

bool PrintQueue::exists() const
{
    return bool(destinationOf(m_http.get(), m_name.toUtf8(), m_instance));
}

QList<QPageLayout> PrintQueue::papers() const
{
    const Driver driver = driverOf(m_http.get(), m_name.toUtf8(), m_instance);
    const QList<Paper> offered = papersOf(driver.get());
    const QPageLayout start = startingPage(driver.get(), offered);
    QList<QPageLayout> pages;
    for (const Paper &paper : offered)
        pages.append(pageOn(start, paper));
    return pages;
}

QPageLayout PrintQueue::defaultPaper() const
{
    const Driver driver = driverOf(m_http.get(), m_name.toUtf8(), m_instance);
    const QPageLayout start = startingPage(driver.get(), papersOf(driver.get()));
    const std::optional<Paper> marked = markedPaperOf(driver.get());
    return marked ? pageOn(start, *marked) : start;
}

QByteArray PrintQueue::defaultSides() const
{
    return sidesOf(driverOf(m_http.get(), m_name.toUtf8(), m_instance).get());
}

PrintQueue::Status PrintQueue::status() const
{
    Status now;
    Response response = ask(m_http.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, m_uri, 0,
                            {"printer-state", "printer-state-message", "printer-is-accepting-jobs"});
    if (!response) {
        // The connection is tested first: without one nothing was asked, and the thread's last
        // error may belong to an earlier request.
        now.error = m_http && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? missing() : noAnswer();
        return now;
    }
    ipp_attribute_t *accepting =
        ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    now.answered = true;
    // A missing answer counts as refusing jobs, while a missing "printer-state" below counts as
    // idle, so not stopped.
    now.accepting = accepting && ippGetBoolean(accepting, 0);
    now.stopped = integer(response.get(), "printer-state", IPP_PSTATE_IDLE) == IPP_PSTATE_STOPPED;
    now.message = text(response.get(), "printer-state-message");
    return now;
}

Problem PrintQueue::silence(const QByteArray &server, int seconds)
{
    QElapsedTimer connecting;
    connecting.start();
    PrintQueue system(QString(), server, seconds);
    if (!system.m_http)
        return connecting.elapsed() < 1000 ? Problem() : system.noAnswer();
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    Response response(cupsDoRequest(system.m_http.get(), request, "/"), &ippDelete);
    // Any answer will do, "there is no default printer" too.
    return response ? Problem() : system.noAnswer();
}

Problem PrintQueue::unreachable(const QByteArray &server)
{
    const PrintQueue system(QString(), server);
    return system.m_http ? Problem() : system.noAnswer();
}

QString PrintQueue::system() const
{
    return tr("the print system (CUPS) at %1").arg(QString::fromUtf8(m_server));
}

Problem PrintQueue::noAnswer() const
{
    using What = PrintProblem::What;
    if (!m_http)
        return PrintProblem::of(What::SystemUnreachable, tr("cannot connect to %1").arg(system()));
    if (httpError(m_http.get()) == ETIMEDOUT)
        return PrintProblem::of(What::SystemSilentFor,
                                tr("%1 did not answer within %2 seconds").arg(system()).arg(m_seconds),
                                QString::number(m_seconds));
    return PrintProblem::of(What::SystemSilent,
                            Problem::because(tr("%1 did not answer").arg(system()), lastError()));
}

Problem PrintQueue::missing() const
{
    return PrintProblem::of(PrintProblem::What::NoPrinter, tr("%1 has no queue %2").arg(system(), m_name),
                            m_name);
}

Problem PrintQueue::rejecting(const QString &reason) const
{
    return PrintProblem::of(PrintProblem::What::PrinterRejects,
                            Problem::because(tr("queue %1 rejects jobs").arg(m_name), reason), m_name);
}

Problem PrintQueue::refusal() const
{
    using What = PrintProblem::What;
    const Status now = status();
    if (!now.answered)
        return now.error;
    if (!now.accepting)
        return rejecting(now.message);
    if (now.stopped)
        return PrintProblem::of(What::PrinterPaused,
                                Problem::because(tr("queue %1 is stopped").arg(m_name), now.message), m_name);
    return Problem();
}

int PrintQueue::submit(const QByteArray &pdf, const QString &title, const Options &options,
                       Problem *problem) const
{
    if (!m_http) {
        *problem = noAnswer();
        return 0;
    }
    cups_option_t *cupsOptions = nullptr;
    int count = 0;
    for (const Option &option : options)
        count = cupsAddOption(option.first.constData(), option.second.constData(), count, &cupsOptions);
    const QByteArray name = m_name.toUtf8();
    const QByteArray titleBytes = title.toUtf8();
    const int job = cupsCreateJob(m_http.get(), name.constData(), titleBytes.constData(), count, cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    if (job == 0) {
        *problem = refusalOfLastRequest();
        return 0;
    }
    const bool handedOver =
        cupsStartDocument(m_http.get(), name.constData(), job, titleBytes.constData(), CUPS_FORMAT_PDF, 1)
            == HTTP_STATUS_CONTINUE
        && cupsWriteRequestData(m_http.get(), pdf.constData(), size_t(pdf.size())) == HTTP_STATUS_CONTINUE
        && cupsFinishDocument(m_http.get(), name.constData()) <= IPP_STATUS_OK_CONFLICTING;
    if (handedOver)
        return job;
    *problem = refusalOfLastRequest();
    cupsCancelJob2(m_http.get(), name.constData(), job, 0);
    return 0;
}

qreal PrintQueue::longestPage() const
{
    Response response = ask(m_http.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, m_uri, 0, {"media-size-supported"});
    ipp_attribute_t *sizes = response ? ippFindAttribute(response.get(), "media-size-supported", IPP_TAG_BEGIN_COLLECTION)
                                      : nullptr;
    int longest = 0;
    for (int i = 0; sizes && i < ippGetCount(sizes); ++i) {
        // A fixed size gives its length as an integer, a custom size as a range, of which the
        // upper end counts. A length of 29700 comes out as about 841.9 points. With no response,
        // or no sizes in it, the result stays 0.
        ipp_attribute_t *length = ippFindAttribute(ippGetCollection(sizes, i), "y-dimension", IPP_TAG_ZERO);
        int upper = 0;
        if (length && ippGetValueTag(length) == IPP_TAG_RANGE)
            ippGetRange(length, 0, &upper);
        else if (length)
            upper = ippGetInteger(length, 0);
        longest = qMax(longest, upper);
    }
    // In hundredths of a millimetre.
    return longest / 100.0 / 25.4 * 72;
}

Problem PrintQueue::refusalOfLastRequest() const
{
    using What = PrintProblem::What;
    if (httpError(m_http.get()) == ETIMEDOUT || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return noAnswer();
    const QString said = lastError();
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return rejecting(said);
    case IPP_STATUS_ERROR_NOT_FOUND:
        return missing();
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return PrintProblem::of(What::NotAllowed,
                                Problem::because(tr("not allowed to print on queue %1").arg(m_name), said),
                                m_name);
    default:
        return PrintProblem::of(What::JobNotTaken,
                                Problem::because(tr("queue %1 did not take the job").arg(m_name), said), m_name);
    }
}

PrintQueue::JobState PrintQueue::jobState(int job) const
{
    Response response = ask(m_http.get(), IPP_OP_GET_JOB_ATTRIBUTES, m_uri, job, {"job-state"});
    // IPP numbers its job states from 3, so 0 stands for both a failed request and a missing
    // attribute. Unknown therefore does not prove that the job is gone.
    switch (response ? integer(response.get(), "job-state", 0) : 0) {
    case IPP_JSTATE_PENDING: return JobState::Waiting;
    case IPP_JSTATE_HELD: return JobState::Held;
    case IPP_JSTATE_PROCESSING: return JobState::Printing;
    case IPP_JSTATE_STOPPED: return JobState::Stopped;
    case IPP_JSTATE_CANCELED: return JobState::Cancelled;
    case IPP_JSTATE_ABORTED: return JobState::Aborted;
    case IPP_JSTATE_COMPLETED: return JobState::Printed;
    default: return JobState::Unknown;
    }
}
