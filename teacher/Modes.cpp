// SPDX-License-Identifier: GPL-3.0-or-later
#include "Modes.h"

#include "exercises/BuiltIn.h"
#include "exercises/DictionaryNotes.h"
#include "exercises/SetFormat.h"
#include "exercises/WordList.h"
#include "platform/Disk.h"
#include "platform/GermanDictionary.h"
#include "platform/Speech.h"
#include "platform/TextFile.h"
#include "results/ClassTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The dictionary's hints for what `notesOf` finds in it, or the one line
// that says there is none on this computer; a build without the dictionary
// (the Windows build) says nothing.
template <typename NotesOf> std::vector<SetError> dictionaryNotes(NotesOf notesOf)
{
    GermanDictionary::Opened opened = GermanDictionary::open();
    if (auto* dictionary = std::get_if<std::unique_ptr<GermanDictionary>>(&opened))
        return notesOf(**dictionary);
    if (const QString* missing = std::get_if<QString>(&opened))
        return {{0, *missing, {}}};
    return {};
}

void printNotes(std::vector<SetError> notes, QTextStream& out)
{
    std::ranges::stable_sort(notes, {}, &SetError::line);
    for (const SetError& note : notes)
        out << u"Hinweis: "_s << note.text() << u'\n';
}

// A class's word list, which --pruefen tells from a set by its lack of a
// set's headings.
int checkWordList(const WordList::Read& read, const QString& name, QTextStream& out)
{
    if (read.errors.empty()) {
        out << name << u": in Ordnung\n"_s
            << (read.words.size() == 1 ? u"Eine Liste mit einem Lernwort."_s
                                       : u"Eine Liste mit %1 Lernwörtern."_s.arg(read.words.size()))
            << (read.byKind ? u" Die Wörter jedes Kastens werden nach Fehlerarten geübt."_s : QString())
            << u'\n';
        printNotes(dictionaryNotes([&](const GermanDictionary& dictionary) {
            return DictionaryNotes::ofList(read.words, dictionary);
        }),
            out);
        return 0;
    }
    out << name << u": "_s
        << (read.errors.size() == 1 ? u"ein Fehler"_s : u"%1 Fehler"_s.arg(read.errors.size())) << u'\n';
    for (const SetError& error : read.errors) {
        out << error.text() << u'\n';
        if (!error.lineText.isEmpty())
            out << u"    "_s << error.lineText << u'\n';
    }
    return 1;
}

}

int TeacherModes::checkSet(const QString& path, const QString& shown, QTextStream& out)
{
    const QString name = QDir::toNativeSeparators(shown);
    if (const TextFile::Read file
        = TextFile::readAtMost(path, SetFormat::MaxFileBytes, std::chrono::seconds(10));
        !file.failure && !file.tooLarge && WordList::looksLikeList(file.bytes))
        return checkWordList(WordList::parse(file.bytes), name, out);
    const SetFormat::Read read = checkSetFile(path);
    if (read.errors.empty()) {
        out << name << u": in Ordnung\n"_s << setSummary(read.set) << u'\n';
        std::vector<SetError> notes = dictionaryNotes(
            [&](const GermanDictionary& dictionary) { return DictionaryNotes::ofSet(read.set, dictionary); });
        // Only a set whose dictation needs the voice asks for it.
        if (needsVoice(read.set))
            std::ranges::move(speechNotes(read.set, Speech::open()->noVoice()), std::back_inserter(notes));
        printNotes(std::move(notes), out);
        return 0;
    }
    // A file that is no set at all (binary, say) could fill a terminal.
    constexpr std::size_t Listed = 100;
    out << name << u": "_s
        << (read.errors.size() == 1 ? u"ein Fehler"_s : u"%1 Fehler"_s.arg(read.errors.size())) << u'\n';
    for (std::size_t i = 0; i < std::min(Listed, read.errors.size()); ++i) {
        const SetError& error = read.errors[i];
        out << error.text() << u'\n';
        if (!error.lineText.isEmpty())
            out << u"    "_s << error.lineText << u'\n';
    }
    if (read.errors.size() > Listed)
        out << u"… und %1 weitere Fehler\n"_s.arg(read.errors.size() - Listed);
    return 1;
}

int TeacherModes::classTables(const QString& classFolder, const QString& shownFolder,
    const QString& tablesFolder, QTextStream& out, QTextStream& errors)
{
    Disk disk;
    const QString into = tablesFolder.isEmpty() ? classFolder : tablesFolder;
    // Made only once there is something to read: a mistyped class folder
    // leaves no empty folder behind.
    if (!tablesFolder.isEmpty() && QFileInfo(classFolder).isDir()) {
        if (const Disk::Failure failure = disk.makeFolder(into)) {
            errors << QDir::toNativeSeparators(into) << u": "_s << *failure << u'\n';
            return 2;
        }
    }
    const ClassTable::Made made = ClassTable::writeTablesAndOverview(
        classFolder, into, disk, errors, BuiltIn::questionText, shownFolder);
    if (!made.summary.isEmpty())
        out << made.summary << u'\n';
    // A folder that was read but could not take every table: a drop folder
    // of a colleague's, say, or one where a pupil took a table's name.
    if (made.unwritten > 0 && tablesFolder.isEmpty())
        errors
            << u"Mit --ziel ORDNER schreibt --auswertung die Tabellen und die Übersicht in einen anderen Ordner.\n"_s;
    return made.status;
}
