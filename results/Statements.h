// SPDX-License-Identifier: GPL-3.0-or-later
// A run as xAPI 1.0.3 statements: one "answered" for every answer given,
// repeats included, and one "completed" when the run ends. All of a run
// share its id as their registration; the actor is the run's account, with
// the name typed for the certificate once there is one, and carries nothing
// else about the pupil (a pseudonym in its place where the school asks for
// one). An answer without a time (results/times=false) has no timestamp. The built-in exercise's activities
// are named under ProgramIri, a set's under ProgramIri/uebung/<the set's id>,
// a practice of the pupil's own words under ProgramIri/meine-woerter.
#pragma once

#include <QJsonObject>
#include <QString>

class Session;
struct GivenAnswer;
struct PractisedWord;

namespace Statements {

// The program's own IRI, under which its activities and extensions are
// named: the project's own domain, as in its desktop id.
inline const QString ProgramIri = QStringLiteral("https://example.org/melvaro2");

// With a pseudonym, the actor is the account of that name, without the
// typed name.
QJsonObject answered(const Session& session, const GivenAnswer& answer, const QString& pseudonym = {});
// Only for a run that reached the result screen, or a practice of the
// pupil's words that reached its end.
QJsonObject completed(const Session& session, const QString& pseudonym = {});
// A word of a practice of the pupil's words, under the practice's own
// activity (ProgramIri/meine-woerter), each word an activity of its own.
QJsonObject practised(const Session& session, const PractisedWord& word, const QString& pseudonym = {});

// The learner's account name in the statements where the school asks for
// pseudonyms: HMAC-SHA-256 of the login keyed by the school's secret, in
// hex; the same login and secret give the same name.
QString pseudonym(const QString& login, const QString& secret);

// One statement as a line of a JSON Lines file.
QByteArray line(const QJsonObject& statement);

}
