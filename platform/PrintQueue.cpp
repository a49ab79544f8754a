// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintQueue.h"

#include "Modules.h"

using namespace Qt::Literals::StringLiterals;

std::variant<std::unique_ptr<PrintQueue>, QString> PrintQueue::systemDefault()
{
    const std::variant<QFunctionPointer, QString> entry = Modules::entry(u"print"_s);
    if (const QString* failure = std::get_if<QString>(&entry))
        return *failure;
    return std::unique_ptr<PrintQueue>(
        reinterpret_cast<PrintQueueEntry>(std::get<QFunctionPointer>(entry))());
}
