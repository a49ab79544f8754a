// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a teacher's word list, as GIFT questions and as Moodle XML: converted
// without a crash, a leak or undefined behaviour; the set made is one the
// set's reader takes without a fault, and every item left out stands in it
// as a remark.
#include "exercises/SetFormat.h"
#include "teacher/Convert.h"

#include <cstdint>
#include <cstdlib>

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
    if (made.text.count(QStringLiteral("\n# nicht übernommen, Zeile ")) != made.leftOut.size())
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(Convert::fromWordList(bytes, QStringLiteral("liste.csv")));
    check(Convert::fromGift(bytes, QStringLiteral("fragen.gift")));
    check(Convert::fromMoodleXml(bytes, QStringLiteral("fragen.xml")));
    return 0;
}
