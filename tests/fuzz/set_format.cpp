// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a teacher's set file: the parser reads them without a crash,
// a leak or undefined behaviour and names every fault with a line of the
// file; a set it accepts is summarised, and a run of it leaves a record
// the teacher's side reads.
#include "exercises/SetFormat.h"
#include "results/RunJson.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SetFormat::Read read
        = SetFormat::parse(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const SetError& error : read.errors) {
        if (error.line < 0 || error.line > read.lines.size() || error.text().isEmpty())
            std::abort();
    }
    if (!read.errors.empty())
        return 0;
    (void)setSummary(read.set);
    RunRecord run {.id = QUuid::createUuid(), .exercise = playedExercise(read.set)};
    const RunJson::Read back = RunJson::read(RunJson::write(run));
    if (!back.run) {
        std::fprintf(stderr, "a run of an accepted set is refused: %s\n", qPrintable(back.failure));
        std::abort();
    }
    return 0;
}
