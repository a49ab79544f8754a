// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exercises/ExerciseSet.h"
#include "exercises/PageLayout.h"
#include "screenkit/Screen.h"

#include <optional>
#include <vector>

class Program;

struct GapAnswer;

// Stage B: sentences with one gap each (fourteen in the built-in
// exercise), and below them the word tiles, a right and a wrong one for
// every gap. The pupil drags a tile onto
// a gap; a tile of the gap's own pair fills the gap with its text and takes
// both tiles of the pair away, and only the right one earns a point.
// "weiter" hands over to the checkpoint CheckpointB and blanks the page at once,
// ready for a repeat.
class StageB : public Screen {
public:
    // A set's page is laid out by rule: a line each at the built-in pitch,
    // each gap as wide as its wider tile, the tiles in pairs below in an
    // order drawn for each pass; the text after a gap closes up behind the
    // word dropped there. Lines the content does not fill are never shown.
    StageB(Program& program, const std::optional<SetStage>& content, const StageBLayout& layout);

    TLabel* Label44;
    TLabel* Label31;
    TEdit* edit7; // the score field
    TButton* Button1;

    // The sentence lines: text before the gap, the gap, text after it.
    TLabel* Label2;
    TLabel* Label29;
    TLabel* Label1;
    TLabel* Label3;
    TLabel* Label30;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label32;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label33;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label34;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label35;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label36;
    TLabel* Label14;
    TLabel* Label15;
    TLabel* Label45;
    TLabel* Label16;
    TLabel* Label17;
    TLabel* Label46;
    TLabel* Label18;
    TLabel* Label19;
    TLabel* Label39;
    TLabel* Label20;
    TLabel* Label21;
    TLabel* Label40;
    TLabel* Label22;
    TLabel* Label23;
    TLabel* Label41;
    TLabel* Label24;
    TLabel* Label25;
    TLabel* Label42;
    TLabel* Label26;
    TLabel* Label27;
    TLabel* Label43;
    TLabel* Label28;

    // The word tiles.
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit3;
    TEdit* Edit4;
    TEdit* Edit5;
    TEdit* Edit6;
    TEdit* Edit8;
    TEdit* Edit9;
    TEdit* Edit10;
    TEdit* Edit11;
    TEdit* Edit12;
    TEdit* Edit13;
    TEdit* Edit14;
    TEdit* Edit15;
    TEdit* Edit18;
    TEdit* Edit19;
    TEdit* Edit20;
    TEdit* Edit21;
    TEdit* Edit22;
    TEdit* Edit23;
    TEdit* Edit24;
    TEdit* Edit25;
    TEdit* Edit26;
    TEdit* Edit27;
    TEdit* Edit30;
    TEdit* Edit31;
    TEdit* Edit32;
    TEdit* Edit33;

    void FormShow();
    // Every tile's mouse-down: a left press starts dragging that tile.
    void TileMouseDown(TEdit& tile, TMouseButton button);
    // Every gap's drag-over: any tile may be dropped on any gap.
    void GapDragOver(QWidget* source, bool& accept);
    // Every gap's drop: the rule for one gap and its pair of tiles.
    void GapDragDrop(const GapAnswer& gap, QWidget* source);
    void Edit1EndDrag(QWidget* target);
    void Button1Click();

    // Shows the points of the pass under way in the score field.
    void showScore();
    // What the road calls as each pass of the stage begins: a set's page
    // draws its tiles' places.
    void passBegins();

private:
    Program& program;
    // How many of the lines and pairs are in play: all but where a set has
    // fewer.
    const std::size_t linesInPlay;
    // A set's page: its tiles drawn for each pass, its lines closing up.
    const bool drawsTiles;
    // The lines' texts, and the word placed in each gap of this pass (empty
    // while it is open), for reading the page aloud.
    SetStage lines;
    std::vector<QString> placed;
    // Each gap's blank for a repeat of the stage.
    std::vector<int> repeatBlanks;
    // A set's page: where the text after each gap stands while the gap is
    // blank; empty on the built-in page.
    std::vector<int> afterLefts;
};
