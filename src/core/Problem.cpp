#include "print/PrintProblem.h"

PrintProblem PrintProblem::of(const QString &what, Remedy remedy, const QString &detail)
{
    QString todo;
    switch (remedy) {
    case Remedy::CheckPrinter:
        todo = tr("请看看打印机是否开着、有没有纸；还是不行，就换一台打印机，或者告诉管理这台终端的人。");
        break;
    case Remedy::OtherPrinter:
        todo = tr("请换一台打印机再打印，或者告诉管理这台终端的人。");
        break;
    case Remedy::TryAgain:
        todo = tr("请再打印一次；还是不行，就告诉管理这台终端的人。");
        break;
    case Remedy::OtherFile:
        todo = tr("请换一个文件夹或文件名再存，或者告诉管理这台终端的人。");
        break;
    case Remedy::CallCaretaker:
        todo = tr("请告诉管理这台终端的人。");
        break;
    }
    return {tr("%1。%2").arg(what, todo), detail};
}

QString PrintProblem::because(const QString &what, const QString &reason)
{
    return reason.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, reason);
}
