// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the program that only some runs need, loaded when they are
// first needed: Qt's network library for the record store, its print
// support for the printer. A pupil who never prints and sends to no store
// never maps them, and the start-up's memory and first paint stay near a
// bare Qt program's.
//
// A module is looked for only in the program's own folders (its installed
// module folder, then the folder of the program itself), never in the
// current folder or a folder named from outside, so no one can slip in code
// of their own.
#pragma once

#include <QFunctionPointer>
#include <QString>
#include <memory>
#include <variant>

namespace Modules {

// What a module's one entry point is called; the modules export it as
// extern "C".
inline constexpr const char* EntryPoint = "melvaro2_module_entry";

// The entry point of module `name` (melvaro2-<name>), or why it could not
// be loaded. A module loaded once stays loaded.
std::variant<QFunctionPointer, QString> entry(const QString& name);

// What the entry point of module `name` makes (`Interface* entry()`, null
// allowed), or why the module could not be loaded.
template <typename Interface> std::variant<std::unique_ptr<Interface>, QString> make(const QString& name)
{
    const std::variant<QFunctionPointer, QString> found = entry(name);
    if (const QString* failure = std::get_if<QString>(&found))
        return *failure;
    using Entry = Interface* (*)();
    return std::unique_ptr<Interface>(reinterpret_cast<Entry>(std::get<QFunctionPointer>(found))());
}

}
