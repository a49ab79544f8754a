// SPDX-License-Identifier: GPL-3.0-or-later
// How the readers of --umwandeln write a set: a form as a gap holds it,
// a text as a remark holds it, and the set put together from the lines of
// its Teile and its dictation, every item left out kept as a remark with
// its reason. Shared by the readers of word lists, Moodle's questions and
// H5P packages (Convert.h).
#pragma once

#include "Convert.h"
#include "session/Misspellings.h"
#include "session/Rules.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace SetText {

// A form as a gap writes it: `*` and `/` doubled.
QString inGap(QString form);
// A text around a gap (or a dictated sentence) as a set writes it: `*`
// doubled.
QString inText(QString text);
// A text as a remark or the title holds it: a character the set's reader
// refuses in any line (a control, an unreadable one, a BOM) as `?`.
QString safely(QString text);
// The fault the set's own reader finds in one line of a Teil (a form with
// a bracket after a space, which names a kind of mistake, say), or
// nothing: a line that a set could not hold is left out, not written.
std::optional<QString> faultIn(const QString& part, const QString& line);

// A question's text around the gap its "___" marks (a run of
// underscores), each side trimmed; all of it before where none is marked.
std::pair<QString, QString> aroundBlank(const QString& text);

// The remark above a line whose misspelled forms the rules made, naming
// each form's rule so that the teacher can strike what does not fit.
QString madeNote(const std::vector<Misspellings::Made>& made);
// Why a right form alone could not be taken.
QString noRuleFits();
QStringList formsOf(const std::vector<Misspellings::Made>& made);

// What the question readers gather: the lines of Teil A, B and C and of
// the dictation, and the items left out as remarks. `where` names an item
// for the teacher ("Zeile 5", "Frage 3").
struct Questions {
    Convert::Made made = {};
    QStringList partA = {};
    QStringList partB = {};
    QStringList partC = {};
    QStringList dictation = {};
    QStringList remarks = {};
    Misspellings::Known known = {};
    int itemsA = 0;
    int itemsB = 0;
    int itemsC = 0;
    int sentences = 0;

    void leaveOut(const QString& where, const QString& reason, const QString& shown);
    void leaveOut(int line, const QString& reason, const QString& shown);

    // A gap of the right form and the wrong ones with the text around it:
    // a line of Teil A, or of Teil C where no text stands around it.
    void take(const QString& where, const QString& before, const QString& right, const QStringList& wrong,
        const QString& after, const QString& shown, const std::vector<Misspellings::Made>& generated = {});
    void take(int line, const QString& before, const QString& right, const QStringList& wrong,
        const QString& after, const QString& shown);
    // A gap of its right form alone: misspellings made by the rules.
    void takeRightOnly(const QString& where, const QString& before, const QString& right,
        const QString& after, const QString& shown);
    void takeRightOnly(
        int line, const QString& before, const QString& right, const QString& after, const QString& shown);
    // A sentence with a gap of the right tile and its misspelled twin: a
    // line of Teil B (of Teil A once Teil B's page is full).
    void takeTwin(const QString& where, const QString& before, const QString& right, const QString& twin,
        const QString& after, const QString& shown, const std::vector<Misspellings::Made>& generated = {});
    // A sentence of the dictation, with the recording found from the
    // set's folder, if any.
    void takeSentence(const QString& where, const QString& sentence, const QString& recording);

    // The set, its first remark naming the source (`what`, `sourceName`),
    // titled `title` or after the source's name.
    Convert::Made finish(const QString& what, const QString& sourceName, const QString& title = {});

private:
    QString lineOf(const QString& before, const QString& gap, const QString& after) const;
    // Whether the line fits its Teil (not full, read without a fault);
    // left out with the reason where not.
    bool fits(const QString& where, int items, Stage stage, const QString& item, const QString& shown);
    void add(
        QStringList& part, int& items, const QString& item, const std::vector<Misspellings::Made>& generated);
};

}
