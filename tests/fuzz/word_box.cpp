// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a journal of a pupil's box of words: read without a crash,
// a leak or undefined behaviour; what is read is written and read again as
// the same events, and the box they replay to chooses its due words on any
// day without trouble.
#include "results/WordBox.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const WordBox::Journal read = WordBox::readJournal(bytes);
    const WordBox::Journal again = WordBox::readJournal(WordBox::journalText(read.events));
    if (again.fault || again.events != read.events)
        std::abort();
    const WordBox::Box box = WordBox::replay(read.events);
    for (const BoxWord& word : box.words) {
        if (word.compartment < 1 || word.compartment > WordBox::Compartments)
            std::abort();
    }
    const QDate day = read.events.empty() ? QDate(2027, 1, 1) : read.events.back().at.date();
    if (WordBox::dueWords(box, day).size() > std::size_t(WordBox::MostPerPractice))
        std::abort();
    return 0;
}
