#include "print/PrintQueue.h"
#include "print/PrintProblem.h"

#include <QElapsedTimer>

#include <cups/cups.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

using Response = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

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
    if (!http)
        return Response(nullptr, &ippDelete);
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    if (job != 0)
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(wanted.size()), nullptr, wanted.data());
    Response response(cupsDoRequest(http, request, "/"), &ippDelete);
    if (!succeeded())
        response.reset();
    return response;
}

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

} // namespace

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
    , m_server(server)
    , m_seconds(seconds)
    , m_http(connectTo(server, seconds))
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", m_name.toUtf8().constData());
    m_uri = uri;
}

PrintQueue::Status PrintQueue::status() const
{
    Status now;
    Response response = ask(m_http.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, m_uri, 0,
                            {"printer-state", "printer-state-message", "printer-is-accepting-jobs"});
    if (!response) {
        now.error = m_http && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? missing() : noAnswer();
        return now;
    }
    ipp_attribute_t *accepting =
        ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    now.answered = true;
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
    using Remedy = PrintProblem::Remedy;
    if (!m_http)
        return PrintProblem::of(tr("连不上打印系统"), Remedy::CallCaretaker,
                                tr("cannot connect to %1").arg(system()));
    if (httpError(m_http.get()) == ETIMEDOUT)
        return PrintProblem::of(tr("打印系统 %1 秒内没有回答").arg(m_seconds), Remedy::CallCaretaker,
                                tr("%1 did not answer within %2 seconds").arg(system()).arg(m_seconds));
    return PrintProblem::of(tr("打印系统没有回答"), Remedy::CallCaretaker,
                            Problem::because(tr("%1 did not answer").arg(system()), lastError()));
}

Problem PrintQueue::missing() const
{
    return PrintProblem::of(tr("打印机 %1 不存在").arg(m_name), PrintProblem::Remedy::OtherPrinter,
                            tr("%1 has no queue %2").arg(system(), m_name));
}

Problem PrintQueue::rejecting(const QString &reason) const
{
    return PrintProblem::of(tr("打印机 %1 不接受打印任务").arg(m_name), PrintProblem::Remedy::OtherPrinter,
                            Problem::because(tr("queue %1 rejects jobs").arg(m_name), reason));
}

Problem PrintQueue::refusal() const
{
    using Remedy = PrintProblem::Remedy;
    const Status now = status();
    if (!now.answered)
        return now.error;
    if (!now.accepting)
        return rejecting(now.message);
    if (now.stopped)
        return PrintProblem::of(tr("打印机 %1 已暂停").arg(m_name), Remedy::CheckPrinter,
                                Problem::because(tr("queue %1 is stopped").arg(m_name), now.message));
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
    using Remedy = PrintProblem::Remedy;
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
        return PrintProblem::of(tr("没有在打印机 %1 上打印的权限").arg(m_name), Remedy::CallCaretaker,
                                Problem::because(tr("not allowed to print on queue %1").arg(m_name), said));
    default:
        return PrintProblem::of(tr("打印机 %1 没有接受打印任务").arg(m_name), Remedy::TryAgain,
                                Problem::because(tr("queue %1 did not take the job").arg(m_name), said));
    }
}

PrintQueue::JobState PrintQueue::jobState(int job) const
{
    Response response = ask(m_http.get(), IPP_OP_GET_JOB_ATTRIBUTES, m_uri, job, {"job-state"});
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
