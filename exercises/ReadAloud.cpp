// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadAloud.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace ReadAloud {

namespace {

// A colon counts as an ending too, so a task line that ends in one is not given a full stop behind
// it.
bool endsAsSentence(const QString& text)
{
    return text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?') || text.endsWith(u':');
}

QString asSentence(const QString& text)
{
    return text.isEmpty() || endsAsSentence(text) ? text : text + u'.';
}

}

QString speakable(const QString& text)
{
    // The pages draw pauses and emphasis with rows of marks ("....",
    // "---", "!!!"); a voice would read them out or stumble over them.
    static const QRegularExpression dots(u"\\.{2,}|…"_s);
    static const QRegularExpression dashes(u"\\s*-{2,}\\s*"_s);
    static const QRegularExpression marks(u"([!?])[!?]+"_s);
    static const QRegularExpression spaceBeforeMark(u"\\s+([.,;:!?])"_s);
    static const QRegularExpression repeatedMarks(u"([.,;:!?])[.,;]+"_s);
    static const QRegularExpression leadingMarks(u"^[\\s.,;:!?]+"_s);
    QString spoken = text.simplified();
    // The order of these steps matters. Dots and dashes become plain marks first, then the space
    // before a mark goes, and only then do marks that now touch become one. "Er sagte ... , dass"
    // turns into "Er sagte . , dass", then "Er sagte., dass", then "Er sagte. dass".
    spoken.replace(dots, u"."_s);
    spoken.replace(dashes, u", "_s);
    spoken.replace(marks, u"\\1"_s);
    spoken.replace(spaceBeforeMark, u"\\1"_s);
    spoken.replace(repeatedMarks, u"\\1"_s);
    // A text made up only of marks is empty after this, and page() then leaves it out.
    spoken.remove(leadingMarks);
    return spoken.simplified();
}

QString dotsAsGap(const QString& text)
{
    // This has to run before speakable(), which would turn the same dots into a full stop. The
    // spaces around the dots are taken along so that exactly one stands on each side of the word.
    static const QRegularExpression dots(u"\\s*\\.{2,}\\s*"_s);
    QString spoken = text;
    return spoken.replace(dots, u' ' + Gap + u' ').simplified();
}

QString page(const QStringList& texts)
{
    QStringList sentences;
    for (const QString& text : texts) {
        // Emptiness is tested after speakable(), so "..." is dropped just as an empty text is.
        if (const QString spoken = speakable(text); !spoken.isEmpty())
            sentences << asSentence(spoken);
    }
    return sentences.join(u' ');
}

QString gapLine(const QString& before, const QString& after, const QString& placed)
{
    // A placed text of nothing but spaces counts as an open gap.
    const QString word = placed.trimmed().isEmpty() ? Gap : placed.trimmed();
    return speakable(before + u' ' + word + u' ' + after);
}

QString spelled(const QString& option)
{
    static const QRegularExpression named(u"^\\s*([A-Za-z])\\s*\\)\\s*"_s);
    static const QRegularExpression spaces(u"\\s+"_s);
    QString rest = option;
    QString name;
    if (const QRegularExpressionMatch match = named.match(option); match.hasMatch()) {
        name = match.captured(1) + u": "_s;
        // The pattern is anchored at the start, so the match's length is also where the word to
        // spell begins.
        rest = option.mid(match.capturedLength());
    }
    QStringList words;
    for (const QString& word : rest.split(spaces, Qt::SkipEmptyParts)) {
        QStringList letters;
        // Signs that are neither a comma, a letter nor a digit are left out without a word.
        for (const QChar c : word) {
            if (c == u',')
                letters << u"Komma"_s;
            else if (c.isUpper())
                letters << u"groß "_s + c;
            else if (c.isLetterOrNumber())
                letters << QString(c);
        }
        if (!letters.isEmpty())
            words << letters.join(u' ');
    }
    // An option with nothing to spell gives an empty text even if it had a name such as "a)", and
    // choice() then skips it.
    return words.isEmpty() ? QString() : name + words.join(u", "_s);
}

QString choice(const QString& question, const QStringList& options, Options read)
{
    QStringList spoken;
    for (const QString& option : options) {
        if (const QString said = read == Options::spelled ? spelled(option) : speakable(option);
            !said.isEmpty())
            spoken << said;
    }
    const QString asked = page({question});
    if (spoken.isEmpty())
        return asked;
    // Spelled options run together at a comma: a semicolon parts them.
    const QString between = read == Options::spelled ? u"; "_s : u", "_s;
    // The last option is taken off so that "oder" stands only before it; a single option is listed
    // alone. The return above makes sure there is one to take.
    const QString last = spoken.takeLast();
    const QString listed = spoken.isEmpty() ? last : spoken.join(between) + u" oder "_s + last;
    return page({asked, u"Zur Wahl: "_s + listed});
}

QString stageA(const SetItem& item, const QStringList& shownOptions)
{
    return choice(gapLine(item.before, item.after), shownOptions);
}

QString stageB(const QString& task, const SetStage& stage, const std::vector<QString>& placed)
{
    QStringList texts {task};
    // The shorter list ends the loop, so lines beyond the placed words are not read out.
    for (std::size_t i = 0; i < placed.size() && i < stage.items.size(); ++i)
        texts << gapLine(stage.items[i].before, stage.items[i].after, placed[i]);
    return page(texts);
}

QString stageC(const QString& task, const QStringList& shownForms)
{
    return choice(task, shownForms);
}

QString stageD(const QString& task, const SetItem& prompt)
{
    // A prompt may mark where its word goes with dots of its own.
    static const QRegularExpression dots(u"\\.{2,}"_s);
    const QString asked = prompt.before + u' ' + prompt.after;
    return page({task, asked.contains(dots) ? dotsAsGap(asked) : gapLine(prompt.before, prompt.after)});
}

QString result(const std::optional<RunFigures>& shown)
{
    const QString question = u"Willst du einen Ausdruck?"_s;
    if (!shown)
        return page({u"Drück auf Ergebnis, dann siehst du, wie lange du gebraucht hast"_s, question});
    // Without a grade sentence this is empty, and page() drops it.
    const QString grade = shown->gradeSentence().value_or(QString());
    return page({u"So lange hast du gebraucht: %1 Sekunden"_s.arg(shown->seconds),
        u"Sekunden pro Frage: %1"_s.arg(shown->secondsPerQuestion()), grade, question});
}

}
