// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetText.h"

#include "exercises/SetFormat.h"
#include "session/Limits.h"

#include <QFileInfo>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Turns questions gathered from other formats into the text of a set. The caller hands each item
// to one of the take methods of Questions; these choose the Teil, write the gap with its forms
// escaped, and have the line read by the set's own reader before it is kept. What does not fit
// goes through leaveOut() and becomes a remark. The lists of lines and their counters grow
// together over all calls, so one Questions object stands for one set, and finish() comes last: it
// joins the title, the remarks and the parts.
QString SetText::inGap(QString form)
{
    return form.replace(u'*', u"**"_s).replace(u'/', u"//"_s);
}

QString SetText::inText(QString text)
{
    return text.replace(u'*', u"**"_s);
}

QString SetText::safely(QString text)
{
    // Each character is replaced by one "?", so the length stays. Line breaks count as controls: a
    // text of several lines becomes one line and cannot run on past its remark.
    for (QChar& c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c == QChar(0xFFFD)
            || c == QChar(0xFEFF))
            c = u'?';
    return text;
}

std::pair<QString, QString> SetText::aroundBlank(const QString& text)
{
    const qsizetype blank = text.indexOf(u"___"_s);
    if (blank < 0)
        return {text, QString()};
    // "Der ____ bellt" has its run from 4 up to 8 and gives "Der" and "bellt". A second blank
    // stays in the text after the first.
    qsizetype end = blank;
    while (end < text.size() && text[end] == u'_')
        ++end;
    return {text.left(blank).trimmed(), text.mid(end).trimmed()};
}

std::optional<QString> SetText::faultIn(const QString& part, const QString& line)
{
    // The line is read inside the smallest set around it, a title and the heading of its Teil; of
    // several errors the first alone is reported.
    const SetFormat::Read read
        = SetFormat::parse((u"Titel: x\n"_s + part + u":\n"_s + line + u'\n').toUtf8());
    if (read.errors.empty())
        return std::nullopt;
    return read.errors.front().message;
}

QString SetText::madeNote(const std::vector<Misspellings::Made>& made)
{
    QStringList forms;
    for (const Misspellings::Made& form : made)
        forms << u"»%1« (%2)"_s.arg(safely(form.form), kindName(form.kind));
    return u"# Falsche Formen nach den Regeln der Fehlerarten gebildet; bitte prüfen und streichen, was nicht passt: "_s
        + forms.join(u", "_s);
}

QString SetText::noRuleFits()
{
    return u"nur die richtige Form, und keine Regel der Fehlerarten macht daraus eine falsche, die kein Wort ist"_s;
}

QStringList SetText::formsOf(const std::vector<Misspellings::Made>& made)
{
    QStringList forms;
    for (const Misspellings::Made& form : made)
        forms << form.form;
    return forms;
}

using SetText::Questions;

void Questions::leaveOut(const QString& where, const QString& reason, const QString& shown)
{
    made.leftOut << u"%1: %2"_s.arg(where, reason);
    // The caller's list gets the text as it is, the remark a cleaned one with at most 200
    // characters of the item. All values go into one arg() call, so a "%1" inside a question is
    // not filled in.
    remarks << u"# nicht übernommen, %1 (%2)%3"_s.arg(
        safely(where), safely(reason), shown.isEmpty() ? QString() : u": "_s + safely(shown.left(200)));
}

void Questions::leaveOut(int line, const QString& reason, const QString& shown)
{
    leaveOut(u"Zeile %1"_s.arg(line), reason, shown);
}

QString Questions::lineOf(const QString& before, const QString& gap, const QString& after) const
{
    // Punctuation joins the gap directly: "Er", the gap and ", sagt sie" give "Er *ist/isst*, sagt
    // sie", while "gut" would get a space. The gap has to come escaped; the texts around it are
    // escaped here.
    return inText(before) + (before.isEmpty() ? QString() : u" "_s) + gap
        + (after.isEmpty() || after[0].isPunct() ? QString() : u" "_s) + inText(after);
}

bool Questions::fits(const QString& where, int items, Stage stage, const QString& item, const QString& shown)
{
    // Relies on the stages A, B and C being numbered 0, 1 and 2 in that order.
    const QString name = u"Teil %1"_s.arg(QChar(u'A' + int(stage)));
    if (items >= SetLimits::mostItems(stage)) {
        leaveOut(
            where, u"%1 ist voll (höchstens %2 Fragen)"_s.arg(name).arg(SetLimits::mostItems(stage)), shown);
        return false;
    }
    if (const std::optional<QString> fault = faultIn(name, item)) {
        leaveOut(where, *fault, shown);
        return false;
    }
    return true;
}

void Questions::add(
    QStringList& part, int& items, const QString& item, const std::vector<Misspellings::Made>& generated)
{
    if (!generated.empty()) {
        // The note is a line of the part but no question, which is why questions are counted apart
        // from lines.
        part << madeNote(generated);
        ++made.madeForms;
    }
    part << item;
    ++items;
    ++made.taken;
}

void Questions::take(const QString& where, const QString& before, const QString& right,
    const QStringList& wrong, const QString& after, const QString& shown,
    const std::vector<Misspellings::Made>& generated)
{
    // The right form stands first and the wrong ones follow in their order: "Rad" with "Rat" gives
    // *Rad/Rat*.
    QStringList forms {inGap(right)};
    for (const QString& form : wrong)
        forms << inGap(form);
    const bool alone = before.isEmpty() && after.isEmpty();
    const QString gap = u'*' + forms.join(u'/') + u'*';
    const QString item = alone ? gap : lineOf(before, gap, after);
    QStringList& part = alone ? partC : partA;
    int& items = alone ? itemsC : itemsA;
    if (fits(where, items, alone ? Stage::C : Stage::A, item, shown))
        add(part, items, item, generated);
}

void Questions::take(int line, const QString& before, const QString& right, const QStringList& wrong,
    const QString& after, const QString& shown)
{
    take(u"Zeile %1"_s.arg(line), before, right, wrong, after, shown);
}

void Questions::takeRightOnly(const QString& where, const QString& before, const QString& right,
    const QString& after, const QString& shown)
{
    // Made only where the Teil has room: each form made is aligned with
    // the right one letter by letter.
    const bool alone = before.isEmpty() && after.isEmpty();
    const Stage stage = alone ? Stage::C : Stage::A;
    if ((alone ? itemsC : itemsA) >= SetLimits::mostItems(stage)) {
        leaveOut(where,
            u"Teil %1 ist voll (höchstens %2 Fragen)"_s.arg(QChar(u'A' + int(stage)))
                .arg(SetLimits::mostItems(stage)),
            shown);
        return;
    }
    const std::vector<Misspellings::Made> generated = Misspellings::of(right, {}, known);
    if (generated.empty())
        leaveOut(where, noRuleFits(), shown);
    else
        take(where, before, right, formsOf(generated), after, shown, generated);
}

void Questions::takeRightOnly(
    int line, const QString& before, const QString& right, const QString& after, const QString& shown)
{
    takeRightOnly(u"Zeile %1"_s.arg(line), before, right, after, shown);
}

void Questions::takeTwin(const QString& where, const QString& before, const QString& right,
    const QString& twin, const QString& after, const QString& shown,
    const std::vector<Misspellings::Made>& generated)
{
    // With Teil B full the question falls to Teil A; with no text around it, to Teil C. take()
    // then applies that Teil's own limit and check.
    if (itemsB >= SetLimits::mostItems(Stage::B) || (before.isEmpty() && after.isEmpty())) {
        take(where, before, right, {twin}, after, shown, generated);
        return;
    }
    const QString item = lineOf(before, u'*' + inGap(right) + u'/' + inGap(twin) + u'*', after);
    if (fits(where, itemsB, Stage::B, item, shown))
        add(partB, itemsB, item, generated);
}

void Questions::takeSentence(const QString& where, const QString& sentence, const QString& recording)
{
    if (sentences >= SetLimits::MostSentences) {
        leaveOut(
            where, u"das Diktat ist voll (höchstens %1 Sätze)"_s.arg(SetLimits::MostSentences), sentence);
        return;
    }
    QString lines = inText(sentence);
    // A line break in the name would start a new line of the set.
    if (std::ranges::any_of(recording, [](QChar c) { return c.unicode() < 0x20; })) {
        leaveOut(where, u"der Name der Aufnahme hat ein Steuerzeichen"_s, sentence);
        return;
    }
    if (!recording.isEmpty())
        lines += u"\nAufnahme: "_s + recording;
    // Checked together with its recording line, in a set whose title and single question are mere
    // fillers.
    const SetFormat::Read read
        = SetFormat::parse((u"Titel: x\nTeil C:\n*a/b*\nDiktat:\n"_s + lines + u'\n').toUtf8());
    if (!read.errors.empty()) {
        leaveOut(where, read.errors.front().message, sentence);
        return;
    }
    dictation << lines;
    ++sentences;
    ++made.taken;
}

Convert::Made Questions::finish(const QString& what, const QString& sourceName, const QString& title)
{
    // With nothing taken the text stays unset, but the result still carries the reasons in
    // leftOut.
    if (made.taken == 0)
        return made;
    QString named = title.simplified();
    if (named.isEmpty())
        named = QFileInfo(sourceName).completeBaseName().trimmed();
    // Cut before safely(), which keeps the length, so the title stays within the limit.
    named = named.left(SetLimits::LongestTitle);
    QStringList text {u"# Umgewandelt aus %1 „%2“ mit Melvaro2 --umwandeln."_s.arg(what, safely(sourceName)),
        u"Titel: %1"_s.arg(safely(named.isEmpty() ? u"Fragen"_s : named))};
    text << remarks;
    for (const auto& [heading, part] : {std::pair {u"Teil A:"_s, &partA}, std::pair {u"Teil B:"_s, &partB},
             std::pair {u"Teil C:"_s, &partC}, std::pair {u"Diktat:"_s, &dictation}})
        if (!part->isEmpty())
            text << QString() << heading << *part;
    made.text = text.join(u'\n') + u'\n';
    return made;
}
