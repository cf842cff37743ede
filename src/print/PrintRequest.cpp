/*
 * Builds a print request for either destination, leaving resolution and options at their defaults.
 */
#include "print/PrintRequest.h"

#include "print/PrintQueue.h"

PrintRequest PrintRequest::toFile(const QString &file, const QPageLayout &page)
{
    PrintRequest request;
    request.file = file;
    request.page = page;
    return request;
}

PrintRequest PrintRequest::toQueue(const QString &queue, const QPageLayout &page)
{
    PrintRequest request;
    // libcups keeps its server name per thread, so the calling thread's is captured here.
    request.server = PrintQueue::server();
    request.queue = queue;
    request.page = page;
    return request;
}
