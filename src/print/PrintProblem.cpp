#include "print/PrintProblem.h"

Problem PrintProblem::of(const QString &what, Remedy remedy, const QString &detail)
{
    return Problem::of(what, todo(remedy), detail);
}

QString PrintProblem::todo(Remedy remedy)
{
    switch (remedy) {
    case Remedy::CheckPrinter:
        return tr("请看看打印机是否开着、有没有纸；还是不行，就换一台打印机，或者告诉管理这台终端的人。");
    case Remedy::OtherPrinter:
        return tr("请换一台打印机再打印，或者告诉管理这台终端的人。");
    case Remedy::TryAgain:
        return tr("请再打印一次；还是不行，就告诉管理这台终端的人。");
    case Remedy::OtherFile:
        return tr("请换一个文件夹或文件名再存，或者告诉管理这台终端的人。");
    case Remedy::CallCaretaker:
        break;
    }
    return tr("请告诉管理这台终端的人。");
}
