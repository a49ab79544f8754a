// SPDX-License-Identifier: GPL-3.0-or-later
#include "Http.h"

#include "Modules.h"

using namespace Qt::Literals::StringLiterals;

// Asks the network module for a client; a failure's text passes through unchanged.
std::variant<std::unique_ptr<HttpClient>, QString> HttpClient::load()
{
    return Modules::make<HttpClient>(u"network"_s);
}
