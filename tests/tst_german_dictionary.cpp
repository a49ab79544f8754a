// SPDX-License-Identifier: GPL-3.0-or-later
// The German dictionary as the checker opens it, with the real module and
// the real files: Debian's libhunspell and its dictionary on Linux; on
// Windows hunspell built from Debian's source into the module, reading the
// dictionary shipped beside the program. Words with umlauts and ß, capitals
// and compounds, the old spelling rejected.
#include "Suite.h"
#include "platform/GermanDictionary.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class GermanDictionaryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wordsAsTheDictionaryHasThem_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("known");
        QTest::newRow("a plain word") << u"Rhythmus"_s << true;
        QTest::newRow("a typo") << u"Rythmus"_s << false;
        QTest::newRow("umlaut") << u"Fähre"_s << true;
        QTest::newRow("ß") << u"Straße"_s << true;
        QTest::newRow("ss for ß") << u"Strasse"_s << false;
        QTest::newRow("a noun in small letters") << u"fahrrad"_s << false;
        QTest::newRow("a compound") << u"Montagabend"_s << true;
        QTest::newRow("the old spelling") << u"Kohlendioxyd"_s << false;
        QTest::newRow("a misspelling that is a word") << u"Kontrakt"_s << true;
    }
    void wordsAsTheDictionaryHasThem()
    {
        QFETCH(QString, word);
        QFETCH(bool, known);
        GermanDictionary::Opened opened = GermanDictionary::open();
        const auto* dictionary = std::get_if<std::unique_ptr<GermanDictionary>>(&opened);
        const QString* failure = std::get_if<QString>(&opened);
        QVERIFY2(dictionary, failure ? qPrintable(*failure) : "this build has no dictionary module");
        QCOMPARE((*dictionary)->knows(word), known);
    }
};

MELVARO_GUILESS_TEST_MAIN(GermanDictionaryTest)
#include "tst_german_dictionary.moc"
