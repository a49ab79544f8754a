// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's run reduced to its results, for the suites that start many
// writers at once into one folder or kill them while they write:
//   results_writer FOLDER NAME        one whole run, then exit
//   results_writer FOLDER NAME loop   whole runs until killed
// Each run answers every question of every stage once (every third one
// wrong, so each stage is passed only at a second pass) and ends with the
// name, which may hold anything a pupil can type.
#include "results/RunKeeper.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

void oneRun(const QString& folder, const QString& name)
{
    Session session;
    RunKeeper results({.folder = folder}, session);
    bool failed = false;
    results.failed = [&failed](const QString&) { failed = true; };
    session.begin();
    for (Stage stage : SetStages) {
        for (int pass = 1; pass <= 2; ++pass) {
            session.Score = 0;
            for (int question = 1; question <= ruleOf(stage).questions; ++question) {
                const bool right = pass == 2 || question % 3 != 0;
                session.recordAnswer(stage, question, right ? u"daß"_s : u"=\"dass\"; das"_s, right);
                session.Score += right ? 1 : 0;
            }
            session.judgePass(stage);
        }
        session.ElapsedSeconds += 100;
    }
    session.nameTyped(name);
    session.end();
    results.finish(std::chrono::seconds(30));
    if (failed)
        throw std::runtime_error("a write failed");
}

}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    try {
        do
            oneRun(arguments[1], arguments[2]);
        while (arguments.size() > 3 && arguments[3] == u"loop"_s);
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
