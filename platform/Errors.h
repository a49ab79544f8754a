// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// A failure of a platform operation inside a handler, with the text the
// error box shows. The rest of the handler is skipped; the program goes on.
class ScreenError : public std::runtime_error {
public:
    explicit ScreenError(const QString& text)
        : std::runtime_error(text.toStdString())
        , message(text)
    {
    }
    const QString& text() const { return message; }

private:
    QString message;
};
