// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader reads of the desk. Only the page on top is in the
// tree: the pages it covers are neither the desk's children there nor
// showing, so a reader never reads the sentences, tiles or fields of a page
// the pupil cannot see. The widgets of the page on top read as:
//   - an option: a radio button named by its caption, "2 von 4" among the
//     shown options from the top down, checked and focused while framed;
//   - a gap: named by its place and the words of its line while it is
//     blank, by the word in it once it is answered;
//   - a drag source a click or the keyboard holds: described as held;
//   - any other label: static text; a picture: its description.
#pragma once

class Desk;
class Screen;

namespace Accessible {

// Installs the interfaces of the desk, its pages, labels and pictures;
// once, before the first is asked for.
void install();

// The page on top has changed: the one it covers is showing no more, the
// one it uncovers is showing again (either may be null).
void pageTurned(Screen* covered, Screen* uncovered);

}
