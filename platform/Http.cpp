// SPDX-License-Identifier: GPL-3.0-or-later
#include "Http.h"

#include "Modules.h"

using namespace Qt::Literals::StringLiterals;

std::variant<std::unique_ptr<HttpClient>, QString> HttpClient::load()
{
    const std::variant<QFunctionPointer, QString> entry = Modules::entry(u"network"_s);
    if (const QString* failure = std::get_if<QString>(&entry))
        return *failure;
    return std::unique_ptr<HttpClient>(
        reinterpret_cast<HttpClientEntry>(std::get<QFunctionPointer>(entry))());
}
