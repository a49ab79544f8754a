// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of mistake each wrong form is: every misspelled option, tile
// and word of the built-in exercise's four stages and every wrong form of
// the example sets with the kinds it gives, a few forms made for the rows'
// precedence, the kinds a teacher writes after a form, and the table's own
// names.
#include "Suite.h"
#include "exercises/BuiltIn.h"
#include "exercises/SetFormat.h"
#include "platform/GermanDictionary.h"
#include "session/Misspellings.h"
#include "session/MistakeKinds.h"

#include <QFile>
#include <QTest>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;
using K = MistakeKind;

Q_DECLARE_METATYPE(MistakeKinds)

namespace {

struct Case {
    Stage stage;
    QString right;
    QString wrong;
    MistakeKinds kinds;
};

// Every wrong form of the built-in exercise. Stage D's are the words of the
// list as a pupil types them: the list writes them in capitals, a pupil who
// copies them keeps the right word's first letter and writes the rest small
// (typed in capitals, each also gives "Groß- und Kleinschreibung").
// The forms that give "sonstiger Fehler" are those where a letter stands
// for another that no row pairs with it: b/p, d/t, g/k at the start of a
// syllable ("Drends", "brofessionell", "Ögologie", the inner t of
// "Reladividäd"), Ö written as E ("Ekonomie") and g written as ck
// ("Reckion").
const std::vector<Case>& builtInCases()
{
    static const std::vector<Case> cases {
        {Stage::A, u"Dass"_s, u"Das"_s, {K::DasOrDass}},
        {Stage::A, u"Dass"_s, u"dass"_s, {K::Capitals}},
        {Stage::A, u"Dass"_s, u"das"_s, {K::Capitals, K::DasOrDass}},
        {Stage::A, u"Das"_s, u"Dass"_s, {K::DasOrDass}},
        {Stage::A, u"Das"_s, u"das"_s, {K::Capitals}},
        {Stage::A, u"Das"_s, u"dass"_s, {K::Capitals, K::DasOrDass}},
        {Stage::A, u", das"_s, u"das"_s, {K::Punctuation}},
        {Stage::A, u", das"_s, u"dass"_s, {K::DasOrDass, K::Punctuation}},
        {Stage::A, u", das"_s, u", daß"_s, {K::DasOrDass}},
        {Stage::A, u", das"_s, u", dass"_s, {K::DasOrDass}},
        {Stage::A, u", dass"_s, u", das"_s, {K::DasOrDass}},
        {Stage::A, u", dass"_s, u"das"_s, {K::DasOrDass, K::Punctuation}},
        {Stage::A, u", dass"_s, u"dass"_s, {K::Punctuation}},
        {Stage::A, u"das"_s, u", das"_s, {K::Punctuation}},
        {Stage::A, u"das"_s, u"dass"_s, {K::DasOrDass}},
        {Stage::A, u"das"_s, u"daß"_s, {K::DasOrDass}},
        {Stage::A, u", dass"_s, u", daß"_s, {K::SharpS}},
        {Stage::A, u"das"_s, u", dass"_s, {K::DasOrDass, K::Punctuation}},
        {Stage::B, u"einigermaßen"_s, u"einigermassen"_s, {K::SharpS}},
        {Stage::B, u"verließ"_s, u"verlies"_s, {K::SharpS}},
        {Stage::B, u"Pass"_s, u"Paß"_s, {K::SharpS}},
        {Stage::B, u"gewiss"_s, u"gewiß"_s, {K::SharpS}},
        {Stage::B, u"hinreißendes"_s, u"hinreisendes"_s, {K::SharpS}},
        {Stage::B, u"äußerlich"_s, u"äuserlich"_s, {K::SharpS}},
        {Stage::B, u"Optimismus"_s, u"Optimissmus"_s, {K::SharpS}},
        {Stage::B, u"Pessimismus"_s, u"Pesimismus"_s, {K::SharpS}},
        {Stage::B, u"außerdem"_s, u"auserdem"_s, {K::SharpS}},
        {Stage::B, u"beschlossen"_s, u"beschloßen"_s, {K::SharpS}},
        {Stage::B, u"gefühllos"_s, u"gefühlloß"_s, {K::SharpS}},
        {Stage::B, u"festgestellt"_s, u"feßtgestellt"_s, {K::SharpS}},
        {Stage::B, u"hastig"_s, u"hasstig"_s, {K::SharpS}},
        {Stage::B, u"berufsmäßig"_s, u"berufsmäsig"_s, {K::SharpS}},
        {Stage::C, u"Ökologie"_s, u"Öckologie"_s, {K::DoubledConsonant}},
        {Stage::C, u"Ökologie"_s, u"Ökollogie"_s, {K::DoubledConsonant}},
        {Stage::C, u"Ökologie"_s, u"Ögologie"_s, {K::Other}},
        {Stage::C, u"Kohlendioxyd"_s, u"Kohlendyoxid"_s, {K::ForeignWord}},
        {Stage::C, u"Kohlendioxyd"_s, u"Kolendioxid"_s, {K::Lengthening, K::ForeignWord}},
        {Stage::C, u"Kohlendioxyd"_s, u"Kollendioxyd"_s, {K::DoubledConsonant, K::Lengthening}},
        {Stage::C, u"Ökonomie"_s, u"Ökonnomie"_s, {K::DoubledConsonant}},
        {Stage::C, u"Ökonomie"_s, u"Ekonomie"_s, {K::Other}},
        {Stage::C, u"Ökonomie"_s, u"Ökonommie"_s, {K::DoubledConsonant}},
        {Stage::C, u"Atmosphäre"_s, u"Atmosphere"_s, {K::Umlaut}},
        {Stage::C, u"Atmosphäre"_s, u"Athmosphäre"_s, {K::ForeignWord}},
        {Stage::C, u"Atmosphäre"_s, u"Admosphäre"_s, {K::FinalSound}},
        {Stage::C, u"Ära"_s, u"Era"_s, {K::Umlaut}},
        {Stage::C, u"Ära"_s, u"Ärra"_s, {K::DoubledConsonant}},
        {Stage::C, u"Ära"_s, u"Ähra"_s, {K::Lengthening}},
        {Stage::C, u"Konzentration"_s, u"Kontzentration"_s, {K::DoubledConsonant}},
        {Stage::C, u"Konzentration"_s, u"Konzentrazion"_s, {K::ForeignWord}},
        {Stage::C, u"Konzentration"_s, u"Konzenntration"_s, {K::DoubledConsonant}},
        {Stage::C, u"Revolution"_s, u"Revoluzion"_s, {K::ForeignWord}},
        {Stage::C, u"Revolution"_s, u"Revolutzion"_s, {K::DoubledConsonant, K::ForeignWord}},
        {Stage::C, u"Revolution"_s, u"Reffolution"_s, {K::DoubledConsonant, K::ForeignWord}},
        {Stage::C, u"Konflikte"_s, u"Konflickte"_s, {K::DoubledConsonant}},
        {Stage::C, u"Konflikte"_s, u"Konvlikte"_s, {K::ForeignWord}},
        {Stage::C, u"Konflikte"_s, u"Konfliekte"_s, {K::Lengthening}},
        {Stage::C, u"Trends"_s, u"Trents"_s, {K::FinalSound}},
        {Stage::C, u"Trends"_s, u"Tränts"_s, {K::FinalSound, K::Umlaut}},
        {Stage::C, u"Trends"_s, u"Drends"_s, {K::Other}},
        {Stage::C, u"Niveau"_s, u"Nivo"_s, {K::ForeignWord}},
        {Stage::C, u"Niveau"_s, u"Nifo"_s, {K::ForeignWord}},
        {Stage::C, u"Niveau"_s, u"Nivveau"_s, {K::DoubledConsonant}},
        {Stage::C, u"professionell"_s, u"proffessionell"_s, {K::DoubledConsonant}},
        {Stage::C, u"professionell"_s, u"proffässionell"_s, {K::DoubledConsonant, K::Umlaut}},
        {Stage::C, u"professionell"_s, u"brofessionell"_s, {K::Other}},
        {Stage::C, u"Akkord"_s, u"Ackord"_s, {K::DoubledConsonant}},
        {Stage::C, u"Akkord"_s, u"Akkort"_s, {K::FinalSound}},
        {Stage::C, u"Akkord"_s, u"Akhord"_s, {K::DoubledConsonant, K::LetterAdded}},
        {Stage::C, u"Reserve"_s, u"Reserfe"_s, {K::ForeignWord}},
        {Stage::C, u"Reserve"_s, u"Resserve"_s, {K::SharpS}},
        {Stage::C, u"Reserve"_s, u"Reßerve"_s, {K::SharpS}},
        {Stage::C, u"provozieren"_s, u"profozieren"_s, {K::ForeignWord}},
        {Stage::C, u"provozieren"_s, u"provotzieren"_s, {K::DoubledConsonant}},
        {Stage::C, u"provozieren"_s, u"brovotzieren"_s, {K::DoubledConsonant, K::Other}},
        {Stage::C, u"Kontakt"_s, u"Kontackt"_s, {K::DoubledConsonant}},
        {Stage::C, u"Kontakt"_s, u"Konntakt"_s, {K::DoubledConsonant}},
        {Stage::C, u"Kontakt"_s, u"Konntackt"_s, {K::DoubledConsonant}},
        {Stage::D, u"Ära"_s, u"Ähra"_s, {K::Lengthening}},
        {Stage::D, u"Konflikte"_s, u"Konflickte"_s, {K::DoubledConsonant}},
        {Stage::D, u"Relativität"_s, u"Reladividäd"_s, {K::FinalSound, K::Other}},
        {Stage::D, u"Fantasie"_s, u"Fandasi"_s, {K::Lengthening, K::Other}},
        {Stage::D, u"Revolution"_s, u"Reffollution"_s, {K::DoubledConsonant, K::ForeignWord}},
        {Stage::D, u"Erosion"_s, u"Erotion"_s, {K::ForeignWord}},
        {Stage::D, u"Realität"_s, u"Realidäd"_s, {K::FinalSound, K::Other}},
        {Stage::D, u"Rentabilität"_s, u"Rendabillidäd"_s, {K::DoubledConsonant, K::FinalSound, K::Other}},
        {Stage::D, u"Konzentration"_s, u"Kontzäntrazion"_s, {K::DoubledConsonant, K::Umlaut, K::ForeignWord}},
        {Stage::D, u"Region"_s, u"Reckion"_s, {K::DoubledConsonant, K::Other}},
        {Stage::D, u"Investition"_s, u"Infestzion"_s, {K::ForeignWord, K::LetterMissing}},
        {Stage::D, u"Ökonomie"_s, u"Öckonomi"_s, {K::DoubledConsonant, K::Lengthening}},
        {Stage::D, u"Ökologie"_s, u"Ögologi"_s, {K::Lengthening, K::Other}},
        {Stage::D, u"Theorie"_s, u"Teori"_s, {K::Lengthening, K::ForeignWord}},
    };
    return cases;
}

// As a pupil types a word the list shows in capitals.
QString asTyped(const QString& listed, const QString& right)
{
    QString typed = listed.toLower();
    if (!typed.isEmpty() && !right.isEmpty() && right.front().isUpper())
        typed[0] = typed[0].toUpper();
    return typed;
}

QString shown(const MistakeKinds& kinds)
{
    return kinds.names().join(u" + "_s);
}

}

class MistakeKindsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each wrong form of the built-in exercise has its row, and gives the
    // kinds the row states; the built-in's forms are read from the
    // exercise itself, so a form added there without a row fails here.
    void everyBuiltInFormHasItsKinds()
    {
        std::map<std::tuple<Stage, QString, QString>, MistakeKinds> stated;
        for (const Case& row : builtInCases())
            stated[{row.stage, row.right, row.wrong}] = row.kinds;
        std::set<std::tuple<Stage, QString, QString>> met;
        const ExerciseSet& set = BuiltIn::exercise();
        for (Stage stage : AllStages) {
            for (const SetItem& item : set.stage(stage)->items) {
                const QString right = item.right().trimmed();
                for (const QString& form : item.forms.mid(1)) {
                    const QString wrong = stage == Stage::D ? asTyped(form, right) : form;
                    const auto row = stated.find({stage, right, wrong});
                    if (row == stated.end())
                        QFAIL(qPrintable(u"no row for %1: %2 / %3"_s.arg(stageLetter(stage), right, wrong)));
                    QCOMPARE(shown(classify(item.right(), wrong)), shown(row->second));
                    if (stage == Stage::D) {
                        MistakeKinds inCapitals = row->second;
                        inCapitals.add(K::Capitals);
                        QCOMPARE(shown(classify(item.right(), form)), shown(inCapitals));
                    }
                    met.insert({stage, right, wrong});
                }
            }
        }
        QCOMPARE(met.size(), stated.size());
    }

    // The example sets: every wrong form of the one on capitals is a
    // capital letter (one also a word written apart), every one of the
    // one on s, ss and ß is that. The built-in's file reads as the
    // built-in exercise, whose forms are above.
    void exampleSetsGiveTheirKinds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<MistakeKinds>("kinds");
        QTest::addColumn<QString>("exception");
        QTest::addColumn<MistakeKinds>("exceptionKinds");
        QTest::newRow("gross-klein") << u"gross-klein.txt"_s << MistakeKinds {K::Capitals}
                                     << u"Montag Abend"_s << MistakeKinds {K::Capitals, K::Spacing};
        QTest::newRow("s-ss-sz") << u"s-ss-sz.txt"_s << MistakeKinds {K::SharpS} << QString()
                                 << MistakeKinds {};
    }
    void exampleSetsGiveTheirKinds()
    {
        QFETCH(QString, file);
        QFETCH(MistakeKinds, kinds);
        QFETCH(QString, exception);
        QFETCH(MistakeKinds, exceptionKinds);
        QFile built(u":/uebungen/"_s + file);
        QVERIFY(built.open(QIODevice::ReadOnly));
        const SetFormat::Read read = SetFormat::parse(built.readAll());
        QVERIFY(read.errors.empty());
        int forms = 0;
        for (Stage stage : AllStages) {
            if (!read.set.stage(stage))
                continue;
            for (const SetItem& item : read.set.stage(stage)->items) {
                for (const QString& form : item.forms.mid(1)) {
                    QCOMPARE(shown(classify(item.right(), form)),
                        shown(form == exception ? exceptionKinds : kinds));
                    ++forms;
                }
            }
        }
        QVERIFY(forms > 40);
    }

    // Forms made to show each row and the precedence among them.
    void madeForms_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<MistakeKinds>("kinds");
        const auto row = [](const char* name, const QString& right, const QString& wrong,
                             MistakeKinds kinds) { QTest::newRow(name) << right << wrong << kinds; };
        row("the same", u"Kreide"_s, u" Kreide "_s, {});
        row("capital", u"Kreide"_s, u"kreide"_s, {K::Capitals});
        row("a doubled consonant left single is no letter missing", u"Sommer"_s, u"Somer"_s,
            {K::DoubledConsonant});
        row("a consonant doubled is no letter too many", u"Ofen"_s, u"Offen"_s, {K::DoubledConsonant});
        row("ck for k", u"Paket"_s, u"Packet"_s, {K::DoubledConsonant});
        row("z for tz", u"Katze"_s, u"Kaze"_s, {K::DoubledConsonant});
        row("Dehnungs-h", u"fahren"_s, u"faren"_s, {K::Lengthening});
        row("ie", u"Biene"_s, u"Bine"_s, {K::Lengthening});
        row("doubled vowel", u"Boot"_s, u"Bot"_s, {K::Lengthening});
        row("d at the end", u"Hund"_s, u"Hunt"_s, {K::FinalSound});
        row("g at a syllable's end", u"Wagner"_s, u"Wakner"_s, {K::FinalSound});
        row("b at a syllable's start", u"Gabel"_s, u"Gapel"_s, {K::Other});
        row("dt", u"Stadt"_s, u"Stat"_s, {K::FinalSound});
        row("äu", u"Häuser"_s, u"Heuser"_s, {K::Umlaut});
        row("foreign", u"Rhythmus"_s, u"Rytmus"_s, {K::ForeignWord});
        row("the word outside the fields", u"Initiativen"_s, u"Iniziativen"_s, {K::ForeignWord});
        row("apart", u"Montagabend"_s, u"Montag abend"_s, {K::Spacing});
        row("hyphen", u"E-Mail"_s, u"EMail"_s, {K::Spacing});
        row("comma with its space", u"Ich weiß, dass"_s, u"Ich weiß dass"_s, {K::Punctuation});
        row("full stop", u"Er kam."_s, u"Er kam"_s, {K::Punctuation});
        row("missing", u"Fenster"_s, u"Fenstr"_s, {K::LetterMissing});
        row("too many", u"Tisch"_s, u"Tischa"_s, {K::LetterAdded});
        row("swapped", u"Bilder"_s, u"Bidler"_s, {K::LettersSwapped});
        row("another letter", u"Tisch"_s, u"Fisch"_s, {K::Other});
        row("das for dass in a sentence", u"Ich hoffe, dass"_s, u"Ich hoffe das"_s,
            {K::DasOrDass, K::Punctuation});
        row("daß for dass", u"dass"_s, u"daß"_s, {K::SharpS});
        row("nothing alike", u"Ära"_s, u"xyz"_s, {K::Other});
        row("empty", u"Ära"_s, QString(), {K::LetterMissing});
        row("in another composition", u"Ära"_s, u"A\u0308ra"_s, {});
        row("longer than is compared", u"Ära"_s, QString(40000, u'a'), {K::Other});
    }
    void madeForms()
    {
        QFETCH(QString, right);
        QFETCH(QString, wrong);
        QFETCH(MistakeKinds, kinds);
        QCOMPARE(shown(classify(right, wrong)), shown(kinds));
    }

    // Misspellings made from a right form alone: each by one rule, of the
    // kind that rule names, in the same order every time; never a right
    // form, an accepted one or one the dictionary knows.
    void misspellingsFollowOneRule_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QStringList>("made");
        QTest::newRow("Fahrrad") << u"Fahrrad"_s << QStringList {u"Fahrad"_s, u"Farrad"_s, u"Fahrrat"_s};
        QTest::newRow("Straße") << u"Straße"_s << QStringList {u"Strasse"_s, u"Strase"_s, u"straße"_s};
        QTest::newRow("Rhythmus") << u"Rhythmus"_s << QStringList {u"Rythmus"_s, u"Rhytmus"_s, u"Rhithmus"_s};
        QTest::newRow("Ökologie") << u"Ökologie"_s
                                  << QStringList {u"Öckologie"_s, u"Ökologi"_s, u"Ökollogie"_s};
        QTest::newRow("Maschine") << u"Maschine"_s
                                  << QStringList {u"Maschinne"_s, u"Maschiene"_s, u"maschine"_s};
        QTest::newRow("Revolution") << u"Revolution"_s
                                    << QStringList {u"Revollution"_s, u"Revoluzion"_s, u"Revoluttion"_s};
        QTest::newRow("Häuser") << u"Häuser"_s << QStringList {u"Heuser"_s, u"häuser"_s};
        QTest::newRow("Zucker") << u"Zucker"_s << QStringList {u"Zuker"_s, u"Zukker"_s, u"zucker"_s};
        QTest::newRow("König") << u"König"_s << QStringList {u"Könnig"_s, u"Könik"_s, u"Könich"_s};
        QTest::newRow("Computer") << u"Computer"_s
                                  << QStringList {u"Computter"_s, u"Komputer"_s, u"computer"_s};
        QTest::newRow("Chef") << u"Chef"_s << QStringList {u"Schef"_s, u"chef"_s};
        QTest::newRow("Stadt") << u"Stadt"_s << QStringList {u"Statt"_s, u"Stat"_s, u"stadt"_s};
        QTest::newRow("einigermaßen")
            << u"einigermaßen"_s << QStringList {u"einigermassen"_s, u"einiggermaßen"_s, u"einiegermaßen"_s};
        QTest::newRow("Fahrrad fahren")
            << u"Fahrrad fahren"_s
            << QStringList {u"Fahrad fahren"_s, u"Farrad fahren"_s, u"Fahrrat fahren"_s};
        QTest::newRow("empty") << QString() << QStringList {};
        QTest::newRow("no letter") << u"3"_s << QStringList {};
        QTest::newRow("no words") << u"<p dir=\"ltr\">Rad"_s << QStringList {};
        QTest::newRow("longer than a gap holds") << QString(41, u'a') << QStringList {};
    }
    void misspellingsFollowOneRule()
    {
        QFETCH(QString, right);
        QFETCH(QStringList, made);
        QStringList forms;
        for (const Misspellings::Made& form : Misspellings::of(right)) {
            QCOMPARE(shown(classify(right, form.form)), shown({form.kind}));
            forms << form.form;
        }
        QCOMPARE(forms, made);
    }

    // Of the forms the rules make, one the teacher accepts and one the
    // dictionary knows ("Statt" for "Stadt") are left out; with Debian's
    // dictionary no form made is a word it knows.
    void misspellingsAreNoRightForms()
    {
        const auto forms = [](const std::vector<Misspellings::Made>& made) {
            QStringList list;
            for (const Misspellings::Made& form : made)
                list << form.form;
            return list;
        };
        QCOMPARE(
            forms(Misspellings::of(u"Straße"_s, {u"Strasse"_s})), (QStringList {u"Strase"_s, u"straße"_s}));
        const Misspellings::Known knowsStatt = [](const QString& word) { return word == u"Statt"_s; };
        QCOMPARE(forms(Misspellings::of(u"Stadt"_s, {}, knowsStatt)), (QStringList {u"Stat"_s, u"stadt"_s}));
        QCOMPARE(Misspellings::of(u"Fahrrad"_s, {}, {}, 1).size(), std::size_t(1));

        GermanDictionary::Opened opened = GermanDictionary::open();
        auto* dictionary = std::get_if<std::unique_ptr<GermanDictionary>>(&opened);
        if (!dictionary)
            QSKIP("no German dictionary here");
        const Misspellings::Known known = [&](const QString& word) { return (*dictionary)->knows(word); };
        for (const QString& right : {u"Stadt"_s, u"Fahrrad"_s, u"Bus"_s, u"Ofen"_s, u"Boot"_s, u"Rad"_s,
                 u"Mine"_s, u"Wal"_s, u"einigermaßen"_s}) {
            const QStringList made = forms(Misspellings::of(right, {}, known));
            QVERIFY2(!made.isEmpty(), qPrintable(right));
            for (const QString& form : made)
                QVERIFY2(!(*dictionary)->knows(form), qPrintable(right + u" -> "_s + form));
        }
    }

    // A teacher's kinds stand for that form instead of the rule's; any
    // other wrong answer to the question goes by the rule.
    void aTeachersKindsStandForTheRules()
    {
        const AnswerKey key {
            .right = u"Rhythmus"_s, .given = {{u"Rütmus"_s, {K::ForeignWord, K::Lengthening}}}};
        QCOMPARE(shown(key.kindsOf(u" Rütmus"_s)), shown({K::ForeignWord, K::Lengthening}));
        QCOMPARE(shown(key.kindsOf(u"rhythmus"_s)), shown({K::Capitals}));
    }

    // One row per kind, in the order of the enumeration, each found by its
    // name as the results write it.
    void eachKindHasItsRow()
    {
        for (std::size_t i = 0; i < KindTable.size(); ++i) {
            QCOMPARE(std::size_t(KindTable[i].kind), i);
            QCOMPARE(kindNamed(KindTable[i].name), std::optional(KindTable[i].kind));
        }
        QCOMPARE(kindNamed(u"Fremdwörter"), std::nullopt);
        QCOMPARE(kindName(K::SharpS), u"s, ss oder ß"_s);
    }
};

MELVARO_GUILESS_TEST_MAIN(MistakeKindsTest)
#include "tst_mistake_kinds.moc"
