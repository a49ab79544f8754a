// SPDX-License-Identifier: GPL-3.0-or-later
// A set seen before the class sees it (`--vorschau DATEI [PDF]`): one PDF
// with the checker's findings and the kinds of mistake each Teil trains
// first, then every page of the road as a pupil sees it at 1024 x 768, in
// its order, each drawn by the real screens with its name and the set's
// lines it shows above it, its text kept as text. The road is walked as a
// pupil who answers everything right walks it, on the offscreen platform:
// no display is needed, no sound is played, nothing goes to a printer.
// `--vorschau-fenster` is the same from the teacher's menu.
#pragma once

#include <QString>

class QTextStream;

namespace Preview {

// The set's name with " (Vorschau).pdf", beside it.
QString defaultTarget(const QString& setFile);

// Writes the preview of the set at `path` to `target` (defaultTarget()
// where empty), whole or not at all, replacing a file there only where
// `replace` is set; `shown` names the set as the teacher typed it. Wants
// a QApplication on a 1024 x 768 screen. 0 when every page is written;
// 1 when the checker refuses the set, whose PDF then holds its findings
// alone; 2 when the set cannot be read at all or the PDF not written,
// and nothing is written.
int write(const QString& path, const QString& shown, const QString& target, bool replace, QTextStream& out,
    QTextStream& errors);

// From the menu, on the teacher's display: the set (`setFile`, else one
// chosen in a file dialog), its preview written by this program run again
// with --vorschau beside it or in the documents folder, asking before one
// there is replaced, and shown in the system's viewer.
int window(const QString& setFile);

}
