// SPDX-License-Identifier: GPL-3.0-or-later
// A run as xAPI 1.0.3 statements: one "answered" for every answer given,
// repeats included, and one "completed" when the run ends. All of a run
// share its id as their registration; the actor is the run's account, with
// the name typed for the certificate once there is one, and carries nothing
// else about the pupil. The built-in exercise's activities are named under
// ProgramIri, a set's under ProgramIri/uebung/<the set's id>.
#pragma once

#include <QJsonObject>
#include <QString>

class Session;
struct GivenAnswer;

namespace Statements {

// The program's own IRI, under which its activities and extensions are
// named: the project's own domain, as in its desktop id.
inline const QString ProgramIri = QStringLiteral("https://example.org/melvaro2");

QJsonObject answered(const Session& session, const GivenAnswer& answer);
// Only for a run that reached the result screen.
QJsonObject completed(const Session& session);

// One statement as a line of a JSON Lines file.
QByteArray line(const QJsonObject& statement);

}
