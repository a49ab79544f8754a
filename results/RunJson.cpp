// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunJson.h"

#include "WordBox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace RunJson {

namespace {

// Writes a run as indented JSON and reads it back. write picks the fields by the kind of run, then
// adds those that both kinds share; read goes the other way and stops at the first field with a
// wrong type, length or range, giving a German reason and no run. Fields left out on writing stand
// for a default or for something not known, so the reader tells a missing field from a bad one.
// Both sides share the helpers for times, verdicts and logins, and a change to one side needs its
// match on the other. read settles the kind and the exercise first, and takes the accommodations
// before the figures that copy them.
const QString Program = u"Melvaro2"_s;

std::optional<Stage> stageNamed(const QString& name)
{
    for (Stage stage : AllStages) {
        // Compares with the letters that writing uses, so the two directions cannot drift apart.
        if (name == stageLetter(stage))
            return stage;
    }
    return std::nullopt;
}

// A dictated word's verdict as the record names it.
struct VerdictName {
    WordVerdict verdict;
    QString name;
};
// Serves both directions. verdictName does not check for a miss, so a new WordVerdict needs its
// row here before a record with it is written.
const std::array<VerdictName, 4> VerdictNames {{
    {WordVerdict::Right, u"richtig"_s},
    {WordVerdict::Wrong, u"falsch"_s},
    {WordVerdict::Missing, u"fehlt"_s},
    {WordVerdict::Extra, u"zu viel"_s},
}};

QString verdictName(WordVerdict verdict)
{
    return std::ranges::find(VerdictNames, verdict, &VerdictName::verdict)->name;
}

std::optional<WordVerdict> verdictNamed(const QJsonValue& value)
{
    const auto named = std::ranges::find(VerdictNames, value.toString(), &VerdictName::name);
    // A value that is no text turns into an empty one in the search above, which is why its type
    // is tested as well.
    if (!value.isString() || named == VerdictNames.end())
        return std::nullopt;
    return named->verdict;
}

QString timeText(const QDateTime& at)
{
    // A local time would be written without its offset from UTC. Fixing the offset first adds it,
    // as in "10:15:00.250+02:00", so the text means the same moment on a computer in another time
    // zone.
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// A time as the program writes it; invalid for anything else.
QDateTime timeOf(const QJsonValue& value)
{
    // Far longer than any ISO 8601 time, so that no long text is parsed.
    constexpr qsizetype LongestTime = 40;
    if (!value.isString() || value.toString().size() > LongestTime)
        return {};
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// Whether the value is a text of at most `longest` characters.
bool text(const QJsonValue& value, qsizetype longest)
{
    // Counts UTF-16 units, as QString does: a character beyond the first 65,536 counts as two.
    return value.isString() && value.toString().size() <= longest;
}

// A whole number that an int32 holds, or nothing.
std::optional<std::int32_t> count(const QJsonValue& value)
{
    const double number = value.toDouble(-1);
    // The range is tested before the conversion, since converting a double that an int32 cannot
    // hold is undefined. 3.0 gives 3; 2.5 becomes 2, differs and is refused; a value that is no
    // number arrives as -1.
    if (!value.isDouble() || number < 0 || number > 1e9 || number != std::int32_t(number))
        return std::nullopt;
    return std::int32_t(number);
}

// A login as a record may hold it: it goes into a table and onto a page,
// so a line break or another control character in it is none.
bool isLogin(const QString& text)
{
    static const QRegularExpression control(u"[\\x00-\\x1f\\x7f-\\x9f]"_s);
    // An empty text is no login, so write leaves the field out for a run without an account.
    return !text.isEmpty() && text.size() <= LongestAccount && !text.contains(control);
}

// A certificate's file name as the program gives it, beside the record:
// never a path, never hidden, never a name of another kind of file.
bool isCertificateName(const QJsonValue& value)
{
    // The fixed start rules out a leading dot, and without slash or backslash the name cannot lead
    // into another folder.
    static const QRegularExpression form(u"^Urkunde [^/\\\\\\x00-\\x1f]*\\.pdf$"_s);
    return text(value, 255) && form.match(value.toString()).hasMatch();
}

// The accommodations as the record names them: only those given.
QJsonObject accommodationsObject(const Accommodations& given)
{
    QJsonObject written;
    // The allowance is held in hundredths and written as a factor: 125 becomes 1.25, while 100 is
    // the ordinary time and stays out.
    if (given.timeAllowance != 100)
        written[u"zeitzuschlag"_s] = given.timeAllowance / 100.0;
    if (!given.graded)
        written[u"note"_s] = u"aus"_s;
    if (given.readAloud)
        written[u"vorlesen"_s] = u"an"_s;
    return written;
}

// The accommodations a record names, or none where they are no such.
std::optional<Accommodations> accommodationsOf(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject named = value.toObject();
    // Begins with the defaults, so a field the record leaves out keeps its ordinary value and an
    // empty object is valid.
    Accommodations given;
    for (auto part = named.begin(); part != named.end(); ++part) {
        const QString key = part.key();
        const QJsonValue v = part.value();
        if (key == u"zeitzuschlag"_s) {
            // Hundredths, as the program writes them: 1.5, 2, 1.25.
            const double hundredths = v.toDouble(-1) * 100;
            const auto whole = std::int32_t(std::lround(hundredths));
            // Decimal fractions are rarely exact in a double: 1.15 * 100 comes out just under 115,
            // rounds to 115 and passes the tolerance. 1.255 lies half a hundredth from any whole
            // one and is refused.
            if (!v.isDouble() || !(hundredths >= LeastTimeAllowance && hundredths <= MostTimeAllowance)
                || std::abs(hundredths - whole) > 1e-6)
                return std::nullopt;
            given.timeAllowance = whole;
        } else if (key == u"note"_s && (v == u"aus"_s || v == u"an"_s)) {
            // The program writes only "aus" here and only "an" for reading aloud, but both words
            // are accepted for both.
            given.graded = v == u"an"_s;
        } else if (key == u"vorlesen"_s && (v == u"aus"_s || v == u"an"_s)) {
            given.readAloud = v == u"an"_s;
        } else {
            // One unknown key or value refuses all of them, rather than dropping an accommodation
            // without a word.
            return std::nullopt;
        }
    }
    return given;
}

// What a set asked: its questions and pass mark per stage it plays. A stage
// has as many questions as texts, so a text is written for each.
QJsonObject setStages(const PlayedExercise& set)
{
    QJsonObject stages;
    for (Stage stage : AllStages) {
        // A stage that is not played gets no entry, which setOf reads back as no questions.
        if (!set.rules.plays(stage))
            continue;
        QStringList texts = set.questions[std::size_t(stage)];
        // Fills up with empty texts or cuts the surplus. The record holds no separate number of
        // questions: setOf takes it from the length of this list.
        texts.resize(set.rules.of(stage).questions);
        stages[stageLetter(stage)] = QJsonObject {
            {u"fragen"_s, QJsonArray::fromStringList(texts)},
            {u"punkteZumWeiterkommen"_s, set.rules.of(stage).passMark},
        };
    }
    return stages;
}

// The set a record names, or why it is none; every count bounded, so that
// a record made by hand can neither grow a table without end nor name a
// file outside its folder.
std::variant<PlayedExercise, QString> setOf(const QJsonObject& record)
{
    const auto invalid = [](const QString& why) { return u"die Übung des Laufs ist ungültig: "_s + why; };
    PlayedExercise set;
    set.title = record[u"übung"_s].toString();
    // A title that is missing or no text reads as empty and fails here, as does one of blanks
    // only.
    if (!record[u"übung"_s].isString() || set.title.trimmed().isEmpty()
        || set.title.size() > SetLimits::LongestTitle)
        return invalid(u"der Titel fehlt oder ist länger als %1 Zeichen"_s.arg(SetLimits::LongestTitle));
    static const QRegularExpression hexId(u"^[0-9a-f]{16}$"_s);
    set.id = record[u"übungskennung"_s].toString();
    if (!hexId.match(set.id).hasMatch())
        return invalid(u"die Kennung ist nicht 16 Hex-Ziffern lang"_s);
    const std::optional<std::int32_t> divisor = count(record[u"notenteiler"_s]);
    if (!divisor || *divisor < 1 || *divisor > SetLimits::LargestGradeDivisor)
        return invalid(
            u"der Notenteiler ist keine ganze Zahl von 1 bis %1"_s.arg(SetLimits::LargestGradeDivisor));
    set.rules.gradeDivisor = *divisor;
    // If the field is missing or no object, this is empty, both loops find nothing, and the test
    // for a first stage at the end refuses the set.
    const QJsonObject stages = record[u"teile"_s].toObject();
    for (auto part = stages.begin(); part != stages.end(); ++part) {
        // An unknown stage is refused rather than passed over. The message quotes at most 20
        // characters of it, since the key may be of any length.
        if (!stageNamed(part.key()))
            return invalid(u"einen Teil „%1“ gibt es nicht"_s.arg(part.key().left(20)));
    }
    for (Stage stage : AllStages) {
        StageRule& rule = set.rules.stages[std::size_t(stage)];
        // Set for each stage before looking into the record, so that one it does not name has no
        // questions, whatever a fresh PlayedExercise holds.
        rule = {0, 0};
        if (!stages.contains(stageLetter(stage)))
            continue;
        const QJsonValue part = stages[stageLetter(stage)];
        const QJsonArray questions = part[u"fragen"_s].toArray();
        // A field that is no list arrives as an empty one and is refused with the same message.
        if (questions.isEmpty() || questions.size() > SetLimits::mostItems(stage))
            return invalid(u"Teil %1 hat keine oder mehr als %2 Fragen"_s.arg(stageLetter(stage))
                               .arg(SetLimits::mostItems(stage)));
        QStringList& texts = set.questions[std::size_t(stage)];
        for (const QJsonValue& question : questions) {
            if (!question.isString() || question.toString().size() > SetLimits::LongestLine)
                return invalid(u"eine Frage in Teil %1 ist kein Text oder länger als %2 Zeichen"_s
                                   .arg(stageLetter(stage))
                                   .arg(SetLimits::LongestLine));
            texts << question.toString();
        }
        // Must stand before the pass mark is tested, as it is that mark's upper bound: with 10
        // questions, 1 to 10 are valid and 11 is not.
        rule.questions = std::int32_t(texts.size());
        const std::optional<std::int32_t> passMark = count(part[u"punkteZumWeiterkommen"_s]);
        if (!passMark || *passMark < 1 || *passMark > rule.questions)
            return invalid(u"die Punkte zum Weiterkommen in Teil %1 sind keine ganze Zahl von 1 bis %2"_s
                               .arg(stageLetter(stage))
                               .arg(rule.questions));
        rule.passMark = *passMark;
    }
    if (!set.rules.firstPlayed())
        return invalid(u"sie hat keinen Teil"_s);
    return set;
}

// Kinds of mistake as a record names them, where it does: at most one of
// each kind, every one by its name; none for what was right.
std::variant<MistakeKinds, QString> kindsNamed(const QJsonObject& object, bool right)
{
    MistakeKinds kinds;
    // No field is no error: the empty set goes back, and answersOf looks for the field itself to
    // tell whether the mistakes were sorted.
    if (!object.contains(u"fehlerarten"_s))
        return kinds;
    const QJsonValue value = object[u"fehlerarten"_s];
    const QJsonArray names = value.toArray();
    // A right answer may not have the field at all, not even an empty list. A list longer than the
    // table of kinds would have to repeat one.
    if (!value.isArray() || names.size() > qsizetype(KindTable.size()) || right)
        return u"die Fehlerarten einer Antwort sind keine Liste, mehr als %1 oder die einer richtigen"_s.arg(
            KindTable.size());
    for (const QJsonValue& name : names) {
        const std::optional<MistakeKind> kind
            = name.isString() ? kindNamed(name.toString()) : std::optional<MistakeKind> {};
        // A repeated kind is refused, not merged, so the set holds as many kinds as the list has
        // names.
        if (!kind || kinds.has(*kind))
            return u"eine Fehlerart einer Antwort ist unbekannt oder steht zweimal"_s;
        kinds.add(*kind);
    }
    return kinds;
}

// A wrong answer's kinds of mistake and its right form, where the record
// names them (a record of an older version does not): the kinds as
// kindsNamed reads them, the form no longer than a set's line, and
// neither for a right answer.
std::variant<MistakeKinds, QString> kindsOf(const QJsonObject& answer)
{
    // answersOf has already made sure that this is true or false, so a missing verdict cannot pass
    // for a wrong answer here.
    const bool right = answer[u"richtig"_s].toBool();
    std::variant<MistakeKinds, QString> kinds = kindsNamed(answer, right);
    if (answer.contains(u"richtigeForm"_s)
        && (right || !text(answer[u"richtigeForm"_s], SetLimits::LongestLine)))
        return u"die richtige Form einer Antwort ist kein Text, länger als %1 Zeichen oder die einer richtigen"_s
            .arg(SetLimits::LongestLine);
    return kinds;
}

// A run's answers and verdicts, or why they are none.
std::optional<QString> answersOf(
    const QJsonObject& record, RunRecord& run, std::vector<std::size_t>& unsorted)
{
    // Each of them the program writes from the start; none is read as
    // empty or false when it is missing or of another kind.
    if (!record[u"antworten"_s].isArray())
        return QString(u"„antworten“ fehlt oder ist keine Liste"_s);
    for (const QJsonValue& value : record[u"antworten"_s].toArray()) {
        const std::optional<Stage> stage = stageNamed(value[u"teil"_s].toString());
        const std::optional<std::int32_t> pass = count(value[u"durchgang"_s]);
        const std::optional<std::int32_t> question = count(value[u"frage"_s]);
        // Looking up a key in a value that is no object yields an undefined value, not an error,
        // so the type can be tested after the fields were fetched.
        if (!value.isObject() || !stage || !pass || !question || !value[u"richtig"_s].isBool())
            return QString(u"eine Antwort ist unvollständig oder eine Zahl in ihr keine ganze Zahl"_s);
        if (!text(value[u"antwort"_s], LongestAnswer))
            return QString(u"eine Antwort ist kein Text oder länger als %1 Zeichen"_s.arg(LongestAnswer));
        // A school may keep no answer's time.
        const QDateTime at = value.toObject().contains(u"zeit"_s) ? timeOf(value[u"zeit"_s]) : QDateTime();
        // An answer without the field keeps an invalid time, which stands for "not kept"; a field
        // that is there must hold a real time.
        if (value.toObject().contains(u"zeit"_s) && !at.isValid())
            return QString(u"die Zeit einer Antwort ist keine Zeit"_s);
        const std::variant<MistakeKinds, QString> kinds = kindsOf(value.toObject());
        if (const QString* why = std::get_if<QString>(&kinds))
            return QString(*why);
        // std::get cannot throw here, because the variant's other content, a reason, has just been
        // returned. A right form the record does not name becomes an empty text.
        GivenAnswer given {*stage, *pass, *question, value[u"antwort"_s].toString(),
            value[u"richtig"_s].toBool(), at, std::get<MistakeKinds>(kinds),
            value[u"richtigeForm"_s].toString()};
        // A wrong answer of an older version, which named no kinds.
        bool sorted = given.right || value.toObject().contains(u"fehlerarten"_s);
        if (*stage == Stage::Dictation) {
            // For a dictated sentence the words decide, so neither its own verdict nor a list of
            // kinds at the sentence counts.
            sorted = false;
            const std::optional<std::int32_t> plays = count(value[u"abgespielt"_s]);
            const QJsonValue words = value[u"wörter"_s];
            if (!plays || !words.isArray() || words.toArray().size() > LongestTypedText)
                return QString(
                    u"ein Satz des Diktats nennt nicht, wie oft er abgespielt wurde, oder seine Wörter "
                    u"nicht als Liste"_s);
            for (const QJsonValue& word : words.toArray()) {
                const std::optional<WordVerdict> verdict = verdictNamed(word[u"urteil"_s]);
                if (!word.isObject() || !verdict || !text(word[u"getippt"_s], LongestTypedText)
                    || !text(word[u"richtig"_s], SetLimits::LongestLine))
                    return QString(u"ein Wort eines Satzes des Diktats ist unvollständig oder zu lang"_s);
                const std::variant<MistakeKinds, QString> kinds
                    = kindsNamed(word.toObject(), *verdict == WordVerdict::Right);
                if (const QString* why = std::get_if<QString>(&kinds))
                    return QString(*why);
                // One word with named kinds is enough to show that the whole sentence was sorted.
                sorted = sorted || word.toObject().contains(u"fehlerarten"_s);
                given.words.push_back({*verdict, word[u"getippt"_s].toString(), word[u"richtig"_s].toString(),
                    std::get<MistakeKinds>(kinds)});
            }
            given.plays = *plays;
            // A sentence with no wrong word has nothing to sort. That includes an empty list of
            // words, for which all_of is true. With one right word and one wrong word without
            // kinds, it stays unsorted.
            sorted = sorted || std::ranges::all_of(given.words, [](const JudgedWord& word) {
                return word.verdict == WordVerdict::Right;
            });
        }
        if (!sorted)
            unsorted.push_back(run.answers.size());
        run.answers.push_back(std::move(given));
    }
    if (!record[u"urteile"_s].isArray())
        return QString(u"„urteile“ fehlt oder ist keine Liste"_s);
    for (const QJsonValue& value : record[u"urteile"_s].toArray()) {
        const std::optional<Stage> stage = stageNamed(value[u"teil"_s].toString());
        const std::optional<std::int32_t> pass = count(value[u"durchgang"_s]);
        const std::optional<std::int32_t> points = count(value[u"punkte"_s]);
        // Zero points are a valid verdict, while a negative or broken number comes back from count
        // as nothing.
        if (!value.isObject() || !stage || !pass || !points || !value[u"bestanden"_s].isBool())
            return QString(u"ein Urteil ist unvollständig oder eine Zahl in ihm keine ganze Zahl"_s);
        run.verdicts.push_back({*stage, *pass, *points, value[u"bestanden"_s].toBool()});
    }
    // Nothing returned means success. After a reason, `run` may hold the answers read so far, so
    // the caller must drop it, as read does.
    return std::nullopt;
}

// A practice's words, or why they are none: no more than a practice asks,
// each text no longer than the box keeps.
std::optional<QString> practisedOf(const QJsonObject& record, std::vector<PractisedWord>& practised)
{
    const QJsonValue words = record[u"geübt"_s];
    if (!words.isArray() || words.toArray().size() > WordBox::MostPerPractice)
        return u"„geübt“ fehlt oder ist keine Liste von höchstens %1 Wörtern"_s.arg(WordBox::MostPerPractice);
    for (const QJsonValue& value : words.toArray()) {
        const QJsonObject word = value.toObject();
        // The pupil's answer is missing from this list because it has a limit of its own, that of
        // a typed text.
        const bool texts
            = std::ranges::all_of(std::array {u"wort"_s, u"davor"_s, u"danach"_s, u"geschrieben"_s},
                [&](const QString& key) { return text(word[key], WordBox::LongestText); });
        // Only the word itself must hold more than blanks; the texts around it, the earlier
        // spelling and the answer may be empty.
        if (!value.isObject() || !texts || word[u"wort"_s].toString().trimmed().isEmpty()
            || !text(word[u"antwort"_s], LongestTypedText) || !word[u"richtig"_s].isBool()
            || !word[u"vorgelesen"_s].isBool())
            return u"ein geübtes Wort ist unvollständig oder ein Text in ihm zu lang"_s;
        const QDateTime at = word.contains(u"zeit"_s) ? timeOf(word[u"zeit"_s]) : QDateTime();
        if (word.contains(u"zeit"_s) && !at.isValid())
            return u"die Zeit eines geübten Wortes ist keine Zeit"_s;
        // The earlier wrong spelling ("geschrieben") and what was typed in this practice
        // ("antwort") are two fields and must not be swapped.
        practised.push_back({.right = word[u"wort"_s].toString(),
            .before = word[u"davor"_s].toString(),
            .after = word[u"danach"_s].toString(),
            .wrong = word[u"geschrieben"_s].toString(),
            .typed = word[u"antwort"_s].toString(),
            .correct = word[u"richtig"_s].toBool(),
            .at = at,
            .dictated = word[u"vorgelesen"_s].toBool()});
    }
    return std::nullopt;
}

// A practice of the pupil's words: its words as asked, no answers of a
// stage, no verdicts and no figures.
QJsonObject practiceRecord(const RunRecord& run, bool answerTimes)
{
    QJsonArray words;
    for (const PractisedWord& word : run.practised) {
        QJsonObject asked {{u"wort"_s, word.right}, {u"davor"_s, word.before}, {u"danach"_s, word.after},
            {u"geschrieben"_s, word.wrong}, {u"antwort"_s, word.typed}, {u"richtig"_s, word.correct},
            {u"vorgelesen"_s, word.dictated}};
        // Left out when times are not to be kept or the word has none; practisedOf then gives back
        // an invalid time.
        if (answerTimes && word.at.isValid())
            asked[u"zeit"_s] = timeText(word.at);
        words.append(asked);
    }
    // Both names are needed: read refuses a practice in which either of them is another.
    return {{u"art"_s, WordPracticeName}, {u"übung"_s, WordPracticeName}, {u"geübt"_s, words}};
}

// What a run of an exercise holds besides what every record does.
QJsonObject exerciseRecord(const RunRecord& run, bool answerTimes)
{
    QJsonArray answers;
    for (const GivenAnswer& answer : run.answers) {
        QJsonObject given {{u"teil"_s, stageLetter(answer.stage)}, {u"durchgang"_s, answer.pass},
            {u"frage"_s, answer.question}, {u"antwort"_s, answer.response}, {u"richtig"_s, answer.right}};
        if (answerTimes && answer.at.isValid())
            given[u"zeit"_s] = timeText(answer.at);
        // A wrong answer without any kind gets no field, so read lists it among the unsorted. A
        // right one must not have it, or read would refuse the run.
        if (!answer.right && !answer.kinds.empty())
            given[u"fehlerarten"_s] = QJsonArray::fromStringList(answer.kinds.names());
        if (!answer.right && !answer.rightForm.isEmpty())
            given[u"richtigeForm"_s] = answer.rightForm;
        // read asks for both fields in each dictated sentence, so they are written even when there
        // are no words or it was not played.
        if (answer.stage == Stage::Dictation) {
            QJsonArray words;
            for (const JudgedWord& word : answer.words) {
                QJsonObject judged {{u"urteil"_s, verdictName(word.verdict)}, {u"getippt"_s, word.typed},
                    {u"richtig"_s, word.right}};
                // The same rule as for whole answers: kinds only at a word that is not right, and
                // no empty list.
                if (word.verdict != WordVerdict::Right && !word.kinds.empty())
                    judged[u"fehlerarten"_s] = QJsonArray::fromStringList(word.kinds.names());
                words.append(judged);
            }
            given[u"abgespielt"_s] = answer.plays;
            given[u"wörter"_s] = words;
        }
        answers.append(given);
    }
    QJsonArray verdicts;
    for (const PassVerdict& verdict : run.verdicts)
        verdicts.append(QJsonObject {{u"teil"_s, stageLetter(verdict.stage)}, {u"durchgang"_s, verdict.pass},
            {u"punkte"_s, verdict.points}, {u"bestanden"_s, verdict.passed}});
    QJsonObject record {
        {u"übung"_s, run.exercise.name()}, {u"antworten"_s, answers}, {u"urteile"_s, verdicts}};
    // The built-in exercise is written by its name alone. The id marks any other set, and read
    // then expects the divisor and the stages with it.
    if (!run.exercise.builtIn()) {
        record[u"übungskennung"_s] = run.exercise.id;
        record[u"notenteiler"_s] = run.exercise.rules.gradeDivisor;
        record[u"teile"_s] = setStages(run.exercise);
    }
    if (!run.certificates.isEmpty())
        record[u"urkunden"_s] = QJsonArray::fromStringList(run.certificates);
    if (run.accommodations.any())
        record[u"nachteilsausgleich"_s] = accommodationsObject(run.accommodations);
    // The figures' grade divisor and accommodations are not repeated here; read fills them in from
    // the rest of the record.
    if (run.figures)
        record[u"ergebnis"_s]
            = QJsonObject {{u"sekunden"_s, run.figures->seconds}, {u"zeit"_s, timeText(run.figures->at)}};
    return record;
}

}

QByteArray write(const RunRecord& run, bool answerTimes)
{
    // The kind decides which fields are written; those set below are common to both, and read
    // expects the id, the name and the end in either.
    QJsonObject record = run.kind == RunKind::WordPractice ? practiceRecord(run, answerTimes)
                                                           : exerciseRecord(run, answerTimes);
    record[u"programm"_s] = Program;
    record[u"lauf"_s] = runIdText(run.id);
    record[u"name"_s] = run.name;
    record[u"beendet"_s] = run.ended;
    if (run.begun)
        record[u"begonnen"_s] = timeText(*run.begun);
    // One the reader would refuse is left out: the rest of the run still
    // reads.
    if (isLogin(run.account))
        record[u"konto"_s] = run.account;
    return QJsonDocument(record).toJson(QJsonDocument::Indented);
}

Read read(const QByteArray& bytes)
{
    // A refusal has no run in it, not even the part that was read before the fault was found.
    const auto refused = [](const QString& why) { return Read {std::nullopt, {}, why}; };
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isNull())
        return refused(u"kein JSON (%1)"_s.arg(error.errorString()));
    const QJsonObject record = document.object();
    // A list at the top of the file gives an empty object, so it ends here too, as does JSON that
    // has nothing to do with the program.
    if (record[u"programm"_s].toString() != Program)
        return refused(u"kein Lauf dieses Programms"_s);
    RunRecord run;
    std::vector<std::size_t> unsorted;
    run.id = QUuid::fromString(record[u"lauf"_s].toString());
    // Text that is no UUID, or none at all, turns into the null id.
    if (run.id.isNull())
        return refused(u"der Lauf hat keine Kennung"_s);
    // Tested before the title is used, which also bounds it for the message that quotes it whole
    // further down.
    if (!text(record[u"übung"_s], SetLimits::LongestTitle))
        return refused(
            u"der Titel der Übung ist kein Text oder länger als %1 Zeichen"_s.arg(SetLimits::LongestTitle));
    const QString exercise = record[u"übung"_s].toString();
    // A practice of the pupil's words says so, and is of no exercise; a
    // teacher's program of before reads it as a run of another exercise.
    if (record.contains(u"art"_s)) {
        // A practice that also has the id of a set is contradictory and is refused, not read as
        // one or the other.
        if (record[u"art"_s] != WordPracticeName || exercise != WordPracticeName
            || record.contains(u"übungskennung"_s))
            return refused(
                u"eine unbekannte Art von Lauf („%1“)"_s.arg(record[u"art"_s].toString().left(40)));
        run.kind = RunKind::WordPractice;
    } else if (record.contains(u"übungskennung"_s)) {
        std::variant<PlayedExercise, QString> set = setOf(record);
        if (const QString* why = std::get_if<QString>(&set))
            return refused(*why);
        // The set is moved out of the variant, which is not used again.
        run.exercise = std::get<PlayedExercise>(std::move(set));
    } else if (exercise != BuiltInExerciseName) {
        // With neither a kind nor an id, only the built-in exercise is left, and `run` keeps the
        // exercise it was made with.
        return refused(u"ein Lauf einer anderen Übung („%1“)"_s.arg(exercise));
    }
    if (record.contains(u"begonnen"_s)) {
        run.begun = timeOf(record[u"begonnen"_s]);
        // The field may be missing, and `begun` then stays empty; an invalid time in it would look
        // like a known beginning.
        if (!run.begun->isValid())
            return refused(u"der Beginn ist keine Zeit"_s);
    }
    // Depends on the kind set above. Only answers of an exercise can be unsorted, so for a
    // practice that list stays empty.
    if (const std::optional<QString> why = run.kind == RunKind::WordPractice
            ? practisedOf(record, run.practised)
            : answersOf(record, run, unsorted))
        return refused(*why);
    if (!text(record[u"name"_s], LongestName))
        return refused(u"der Name fehlt, ist kein Text oder länger als %1 Zeichen"_s.arg(LongestName));
    run.name = record[u"name"_s].toString();
    if (record.contains(u"konto"_s)) {
        run.account = record[u"konto"_s].toString();
        // A run without an account has no such field, so an empty text in it is refused, not taken
        // for none.
        if (!record[u"konto"_s].isString() || !isLogin(run.account))
            return refused(
                u"das Konto ist kein Anmeldename (leer, länger als %1 Zeichen oder mit Steuerzeichen)"_s.arg(
                    LongestAccount));
    }
    if (!record[u"beendet"_s].isBool())
        return refused(u"„beendet“ fehlt oder ist nicht true oder false"_s);
    run.ended = record[u"beendet"_s].toBool();
    if (record.contains(u"urkunden"_s)) {
        const QJsonValue certificates = record[u"urkunden"_s];
        // The number of names is bounded before any of them is looked at; one bad name then
        // refuses the whole run.
        if (!certificates.isArray() || certificates.toArray().size() > MostCertificates)
            return refused(u"„urkunden“ ist keine Liste von höchstens %1 Namen"_s.arg(MostCertificates));
        for (const QJsonValue& name : certificates.toArray()) {
            if (!isCertificateName(name))
                return refused(u"eine Urkunde ist kein Dateiname „Urkunde … .pdf“"_s);
            run.certificates << name.toString();
        }
    }
    if (record.contains(u"nachteilsausgleich"_s)) {
        const std::optional<Accommodations> given = accommodationsOf(record[u"nachteilsausgleich"_s]);
        if (!given)
            return refused(
                u"der Nachteilsausgleich ist unbekannt (ein Zeitzuschlag von 1 bis 10, note oder vorlesen „an“ oder „aus“)"_s);
        run.accommodations = *given;
    }
    if (record.contains(u"ergebnis"_s)) {
        const QJsonValue figures = record[u"ergebnis"_s];
        const std::optional<std::int32_t> seconds = count(figures[u"sekunden"_s]);
        const QDateTime at = timeOf(figures[u"zeit"_s]);
        if (!figures.isObject() || !seconds || !at.isValid())
            return refused(u"das Ergebnis ist unvollständig oder seine Sekunden keine ganze Zahl"_s);
        // Must follow the exercise and the accommodations, as it copies both. Read earlier, the
        // figures would carry the default divisor and no accommodations.
        run.figures = RunFigures {*seconds, at, run.exercise.rules.gradeDivisor, run.accommodations};
    }
    // The title goes along as the record has it. The unsorted indexes point into the run's answers
    // and hold only as long as their order is unchanged.
    return {run, exercise, {}, std::move(unsorted)};
}

}
