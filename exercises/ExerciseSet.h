// SPDX-License-Identifier: GPL-3.0-or-later
// A set of exercises as a teacher writes it in a plain-text file (the
// format is in the README, "Eigene Übungen"): its title, the practice
// question and the four stages with their items, pass marks and grade
// divisor. SetFormat.h reads a file into it; SetWidths.h measures its texts
// with the fonts the stage screens use. What the checker accepts is what
// the program will play.
#pragma once

#include "session/MistakeKinds.h"
#include "session/Rules.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One line of a set: the text before the gap, the forms in the gap (the
// first is the right one) and the text after it, each as written. Stage C
// has no text around its gap; Stage D's text before the gap is the prompt.
struct SetItem {
    int line = 0; // in the file, from 1
    QString before = {};
    QStringList forms = {};
    QString after = {};
    // The kinds of mistake a teacher wrote after a form, by the form's
    // index; none where the rule sorts it.
    std::vector<MistakeKinds> givenKinds = {};

    const QString& right() const { return forms.front(); }

    // The sentence as Stage A's page shows it: the gap as dots, a space
    // apart from a full stop that touches the gap, so that they do not run
    // into one row of dots. The checker's summary shows the same text.
    QString withDots() const
    {
        const QString shownBefore = before.endsWith(u'.') ? before + u' ' : before;
        const QString shownAfter = after.startsWith(u'.') ? u' ' + after : after;
        return shownBefore + QStringLiteral("....") + shownAfter;
    }
};

// Stage D: a word shown in the list that belongs to no field.
struct ExtraWord {
    int line = 0;
    QString word = {};
};

struct SetStage {
    int line = 0; // of its heading
    std::vector<SetItem> items = {};
    std::int32_t passMark = 0; // the fewest points that lead on
    std::vector<ExtraWord> extraWords = {}; // Stage D only
};

// A dictation: sentences read aloud, by the teacher's own recording where
// one is named, else by the computer's German voice, and typed by the pupil.
struct DictationSentence {
    int line = 0;
    QString text = {};
    // As written after "Aufnahme:", relative to the set's file; empty where
    // the voice reads the sentence.
    QString recording = {};
    int recordingLine = 0;
    // Where the recording is, made absolute from the set file's folder by
    // checkSetFile(); empty where the set was parsed from bytes alone.
    QString recordingPath = {};
};

struct SetDictation {
    int line = 0; // of its heading
    std::vector<DictationSentence> sentences = {};
    std::int32_t passMark = 0; // the fewest sentences without a mistake that lead on
    std::int32_t plays = 0; // how often each sentence may be played; 0: as often as the pupil likes
};

struct ExerciseSet {
    QString title = {};
    int titleLine = 0;
    // The first 16 hex digits of the SHA-256 of the set's meaningful lines,
    // so that remarks, blank lines, line ends and the encoding do not
    // change it.
    QString id = {};
    std::optional<SetItem> practice = {};
    // A to D; the dictation's place stays empty, its content is `dictation`.
    std::array<std::optional<SetStage>, AllStages.size()> stages = {};
    std::int32_t gradeDivisor = 0;
    std::optional<SetDictation> dictation = {};

    const std::optional<SetStage>& stage(Stage which) const { return stages[std::size_t(which)]; }
};

// A fault in a set file, said in German for the teacher.
struct SetError {
    int line = 0; // 0: the file as a whole
    QString message = {};
    QString lineText = {}; // the line as read, for the teacher to find it

    // "Zeile 12: die Lücke ist nicht geschlossen, es fehlt ein * (ein * des Textes wird ** geschrieben)"
    QString text() const;
    bool operator==(const SetError&) const = default;
};
