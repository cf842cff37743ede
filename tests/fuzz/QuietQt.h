#pragma once

// Qt's warnings (a corrupt stream, a malformed setting) are expected by the
// thousand while fuzzing; keep them off the fuzzer's output.

#include <QtGlobal>

inline void dropQtMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(dropQtMessage);
    return 0;
}
