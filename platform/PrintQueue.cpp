// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintQueue.h"

#include "Modules.h"

using namespace Qt::Literals::StringLiterals;

// Loads the `print` module on first use and passes on its result unchanged.
std::variant<std::unique_ptr<PrintQueue>, QString> PrintQueue::systemDefault()
{
    return Modules::make<PrintQueue>(u"print"_s);
}
