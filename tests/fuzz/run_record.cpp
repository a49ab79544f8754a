// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a run's record in a class's folder: the reader refuses them
// with a reason or reads a run, and what the teacher's side makes of a run
// (its answers sorted afresh, its table row, its summary, the overview's
// tally) is made without a crash, a leak or undefined behaviour. A run that was read, written again
// as the program writes it, is read again.
#include "results/ClassOverview.h"
#include "results/ClassTable.h"
#include "results/RunJson.h"
#include "results/Table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const RunJson::Read read
        = RunJson::read(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!read.run) {
        if (read.failure.isEmpty())
            std::abort();
        return 0;
    }
    // As the teacher's side reads it: an older version's answers sorted.
    RunRecord run = *read.run;
    ClassTable::sortAfresh(run, read.unsorted, {});
    (void)Table::start(run.exercise);
    (void)Table::row(run);
    (void)Table::withAccommodations(Table::row(run), run.accommodations);
    (void)accommodationsText(run.accommodations);
    ClassOverview::Exercise tally(run.exercise);
    tally.add(ClassOverview::RunSummary::of(run));
    tally.add(ClassOverview::RunSummary::of(run));
    const RunJson::Read again = RunJson::read(RunJson::write(run));
    if (!again.run) {
        std::fprintf(stderr, "a run read is refused once written again: %s\n", qPrintable(again.failure));
        std::abort();
    }
    if (again.run->kind != run.kind || again.run->practised != run.practised) {
        std::fprintf(stderr, "a practice of the pupil's words changes once written again\n");
        std::abort();
    }
    if (!(again.run->accommodations == run.accommodations)) {
        std::fprintf(stderr, "a run's accommodations change once written again\n");
        std::abort();
    }
    return 0;
}
