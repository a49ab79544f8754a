// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipArchive.h"

#include "Modules.h"

using namespace Qt::Literals::StringLiterals;

// Has the zip module make a ZipOpener and passes the path and the limit on to it; a failure at
// either step comes back as its German reason. Built without MELVARO_HAVE_ZIP, it answers NoModule
// and looks at neither argument.
ZipArchive::Opened ZipArchive::open([[maybe_unused]] const QString& path, [[maybe_unused]] qint64 largest)
{
#if !defined(MELVARO_HAVE_ZIP)
    return NoModule {};
#else
    std::variant<std::unique_ptr<ZipOpener>, QString> made = Modules::make<ZipOpener>(u"zip"_s);
    if (QString* failure = std::get_if<QString>(&made))
        return *failure;
    // The opener is destroyed on return, so the archive must not refer to it.
    const std::unique_ptr<ZipOpener>& opener = std::get<std::unique_ptr<ZipOpener>>(made);
    if (!opener)
        return u"das Modul für Zip-Archive ließ sich nicht starten"_s;
    std::variant<std::unique_ptr<ZipArchive>, QString> opened = opener->open(path, largest);
    if (QString* failure = std::get_if<QString>(&opened))
        return *failure;
    return std::move(std::get<std::unique_ptr<ZipArchive>>(opened));
#endif
}
