// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as an H5P package's content (content/content.json) of each
// type the converter reads, and as its h5p.json where a line "@@" parts
// the two: converted without a crash, a leak or undefined behaviour; the
// set made is one the set's reader takes without a fault, every item left
// out and every line of made forms stands in it as a remark. The zip
// around them is libzip's, not ours.
#include "exercises/SetFormat.h"
#include "teacher/Convert.h"

#include <QFileInfo>
#include <cstdint>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

void check(const Convert::Made& made)
{
    if (made.taken == 0) {
        if (!made.text.isEmpty())
            std::abort();
        return;
    }
    if (!SetFormat::parse(made.text.toUtf8()).errors.empty())
        std::abort();
    if (made.text.count(u"\n# nicht übernommen, "_s) != made.leftOut.size())
        std::abort();
    if (made.text.count(u"\n# Falsche Formen nach den Regeln"_s) != made.madeForms)
        std::abort();
}

// As the package's reader answers: a WAV file is found, anything else is
// not played.
Convert::Recording recording(const QString& path, const QString&)
{
    if (path.endsWith(u".wav"_s))
        return {.setName = u"paket-aufnahmen/"_s + QFileInfo(path).fileName()};
    return {.reason = u"die Aufnahme ist keine WAV-Datei"_s};
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const qsizetype parted = bytes.indexOf("\n@@\n"); parted >= 0) {
        check(Convert::fromH5p(bytes.left(parted), bytes.mid(parted + 4), u"paket.h5p"_s, {}, recording));
        return 0;
    }
    for (const char* library : {"H5P.Blanks", "H5P.DragText", "H5P.SingleChoiceSet", "H5P.MultiChoice",
             "H5P.Dictation", "H5P.Column", "H5P.QuestionSet"}) {
        const QByteArray about = QByteArray(R"({"mainLibrary":")") + library + R"("})";
        check(Convert::fromH5p(about, bytes, u"paket.h5p"_s, {}, recording));
    }
    return 0;
}
