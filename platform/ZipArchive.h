// SPDX-License-Identifier: GPL-3.0-or-later
// A zip archive read through libzip (Debian's libzip4), for the teacher's
// converter of H5P packages: its entries as its directory names them, and
// an entry's bytes read by streaming, never more than the caller allows,
// whatever its header says. The library lives in a module of its own (see
// Modules.h): only the converter opens one, never a pupil's run.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

class ZipArchive {
public:
    struct Entry {
        // As its directory names it, in UTF-8 (an old archive's names in
        // the DOS code page as the library reads them).
        QString name;
        // What its header says; never trusted for reading.
        quint64 size = 0;
        quint64 compressedSize = 0;
        // A symbolic link (by its external attributes) or a folder.
        bool link = false;
        bool folder = false;
    };

    struct Read {
        QByteArray bytes;
        // More than `most` bytes came out; `bytes` holds `most` + 1.
        bool tooLarge = false;
        // Why it could not be read (a broken or encrypted entry), in German.
        QString failure;
    };

    virtual ~ZipArchive() = default;
    // How many entries its directory has, before any is looked at.
    virtual std::size_t count() const = 0;
    // Every entry, listed when first asked for; empty where the directory
    // cannot be read.
    virtual const std::vector<Entry>& entries() = 0;
    // The bytes of entry `index`, read until its end or `most` + 1 bytes.
    virtual Read read(std::size_t index, qint64 most) = 0;

    // The archive, or none because this build has no zip module (the
    // Windows build), or a German reason why it could not be opened: not
    // a plain file, larger than `largest` bytes (the library reads its
    // whole directory first, which grows with the file), or no zip.
    struct NoModule { };
    using Opened = std::variant<std::unique_ptr<ZipArchive>, NoModule, QString>;
    static Opened open(const QString& path, qint64 largest);
};

// What the zip module exports: it opens archives.
class ZipOpener {
public:
    virtual ~ZipOpener() = default;
    virtual std::variant<std::unique_ptr<ZipArchive>, QString> open(
        const QString& path, qint64 largest) const = 0;
};
