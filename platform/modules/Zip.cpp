// SPDX-License-Identifier: GPL-3.0-or-later
// The zip module: ZipArchive through libzip. Its one export is the entry
// point Modules.h names.
#include "platform/ZipArchive.h"

#include <QFile>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives a clause without capital or full stop, to be set into a longer message. Codes that mean
// the same to the user share one text; the rest keep their number.
QString reasonOf(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return u"die Datei ist kein Zip-Archiv"_s;
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return u"das Zip-Archiv ist beschädigt"_s;
    case ZIP_ER_MULTIDISK:
        return u"das Zip-Archiv ist auf mehrere Dateien verteilt"_s;
    case ZIP_ER_COMPNOTSUPP:
        return u"das Zip-Archiv ist auf eine Art gepackt, die sich nicht lesen lässt"_s;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return u"das Zip-Archiv ist verschlüsselt"_s;
    case ZIP_ER_MEMORY:
        return u"zu wenig Arbeitsspeicher"_s;
    default:
        return u"das Zip-Archiv lässt sich nicht lesen (libzip-Fehler %1)"_s.arg(code);
    }
}

// Owns the libzip handle from construction on. Not copyable, since two owners would discard the
// same handle.
class LibZipArchive final : public ZipArchive {
public:
    explicit LibZipArchive(zip_t* archive)
        : archive(archive)
    {
    }
    // Closes the archive without writing anything back, and with it the descriptor that
    // zip_fdopen() took over.
    ~LibZipArchive() override { zip_discard(archive); }
    LibZipArchive(const LibZipArchive&) = delete;
    LibZipArchive& operator=(const LibZipArchive&) = delete;

    std::size_t count() const override
    {
        // libzip answers -1 where there is no archive; unclamped, that would turn into a huge
        // unsigned count.
        return std::size_t(std::max<zip_int64_t>(zip_get_num_entries(archive, 0), 0));
    }

    // Reads the directory at the first call and keeps it. If one entry cannot be read the whole
    // list is empty, and it stays so: listed is set either way, so there is no second try.
    const std::vector<Entry>& entries() override
    {
        if (!listed && !list().isEmpty())
            entriesListed.clear();
        listed = true;
        return entriesListed;
    }

private:
    // The directory, or why it cannot be read.
    QString list()
    {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            // With this flag libzip guesses the encoding of the stored name and hands it over as
            // UTF-8, as fromUtf8() below expects.
            if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) != 0 || !stat.name)
                return reasonOf(zip_error_code_zip(zip_get_error(archive)));
            Entry entry;
            entry.name = QString::fromUtf8(stat.name);
            // The valid bits tell which fields libzip filled in. An unknown size becomes 0, the
            // same as that of an empty entry.
            entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
            entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
            entry.folder = entry.name.endsWith(u'/');
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            // Archives made on Unix keep the file mode in the upper 16 bits. Attributes of
            // 0xA1FF0000 give 0xA1FF, masked 0xA000, which is S_IFLNK.
            if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) == 0
                && system == ZIP_OPSYS_UNIX)
                entry.link = ((attributes >> 16) & S_IFMT) == S_IFLNK;
            // One for each index and in order, so a position in the list is also the index read()
            // takes.
            entriesListed.push_back(entry);
        }
        return {};
    }

public:
    // Unpacks one entry, holding at most one byte more than `most`. That extra byte is how an
    // entry that is too large is told from one that fits exactly.
    Read read(std::size_t index, qint64 most) override
    {
        Read read;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (!file) {
            read.failure = reasonOf(zip_error_code_zip(zip_get_error(archive)));
            return read;
        }
        // Streamed in pieces, so that a header that lies about the size
        // never decides how much is held.
        constexpr qsizetype Piece = 64 * 1024;
        while (read.bytes.size() <= most) {
            const qsizetype at = read.bytes.size();
            // With `most` at 100000 the first piece is 65536 bytes and the second at most 34465,
            // together 100001: one over, and the loop ends.
            const qsizetype want = std::min<qint64>(Piece, most + 1 - at);
            read.bytes.resize(at + want);
            const zip_int64_t got = zip_fread(file, read.bytes.data() + at, zip_uint64_t(want));
            if (got < 0) {
                read.failure = reasonOf(zip_error_code_zip(zip_file_get_error(file)));
                // What was unpacked before an error is dropped, so a failure comes with no partial
                // content.
                read.bytes.clear();
                break;
            }
            // Cut back to what arrived, as zip_fread() may give less than asked for; 0 means the
            // end of the entry.
            read.bytes.resize(at + qsizetype(got));
            if (got == 0)
                break;
        }
        read.tooLarge = read.failure.isEmpty() && read.bytes.size() > most;
        zip_fclose(file);
        return read;
    }

private:
    zip_t* archive;
    bool listed = false;
    std::vector<Entry> entriesListed;
};

class LibZipOpener final : public ZipOpener {
public:
    std::variant<std::unique_ptr<ZipArchive>, QString> open(
        const QString& path, qint64 largest) const override
    {
        // Opened without waiting on a pipe or a device under the name, and
        // read only where it is a plain file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return u"die Datei lässt sich nicht öffnen"_s;
        // Asked of the open descriptor, not of the path, so the checks and the archive concern the
        // same file even if the name is replaced meanwhile.
        struct stat status;
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            return u"das ist keine gewöhnliche Datei"_s;
        }
        // A file of exactly `largest` bytes is still accepted.
        if (status.st_size > largest) {
            ::close(fd);
            return u"die Datei ist größer als %1 MB"_s.arg(largest / (1024 * 1024));
        }
        int error = 0;
        // ZIP_CHECKCONS adds stricter consistency checks, so an archive that contradicts itself is
        // refused at opening.
        zip_t* archive = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // Only a successful zip_fdopen() takes over the descriptor; after a failure it is still to
        // be closed here.
        if (!archive) {
            ::close(fd);
            return reasonOf(error);
        }
        return std::unique_ptr<ZipArchive>(std::make_unique<LibZipArchive>(archive));
    }
};

}

// C linkage keeps the exported name unmangled, so it can be looked up as written.
extern "C" Q_DECL_EXPORT ZipOpener* melvaro2_module_entry()
{
    return new LibZipOpener;
}
