# SPDX-License-Identifier: GPL-3.0-or-later
"""What the pupil sees: where each screen's widgets stand and how each screen
is told apart on a screenshot. Positions are pixels from the top-left corner
of the full-screen window, as the screens lay them out."""

from harness import colour, platform_colour

# A point that no layout reaches (the largest ends at 985 x 713), so it always
# shows the background of the screen on top.
CORNER = (1015, 760)

BACKGROUND = {
    1: platform_colour(16744703),
    2: platform_colour(16765695),
    3: platform_colour(16765695),
    4: platform_colour(16771327),
    5: platform_colour(16765695),
    6: platform_colour(13434854),
    7: platform_colour(16771538),
    8: platform_colour(14017279),
    9: platform_colour(8454143),
    10: platform_colour(8454143),
    11: platform_colour(16771538),
    12: platform_colour(14017279),
}

WHITE = colour("#FFFFFF")


def centre(left, top, width, height):
    return (left + width // 2, top + height // 2)


# Buttons, by screen: (left, top, width, height).
BEGINNEN = (496, 376, 97, 33)
INSTRUCTIONS_WEITER = (440, 440, 97, 33)
PRACTICE_WEITER = (447, 524, 57, 41)
STAGE_A_CHECKPOINT_WEITER = (569, 334, 88, 35)
STAGE_B_WEITER = (904, 256, 75, 25)
STAGE_B_CHECKPOINT_WEITER = (752, 488, 81, 49)
STAGE_C_CHECKPOINT_WEITER = (376, 248, 89, 49)
STAGE_D_WEITER = (464, 672, 137, 41)
STAGE_D_CHECKPOINT_WEITER = (288, 312, 153, 41)
ERGEBNIS = (360, 200, 81, 33)
JA = (320, 496, 65, 25)
NEIN = (432, 496, 65, 25)
DRUCKEN = (336, 392, 145, 65)
BEENDEN = (504, 392, 121, 65)
NAME_FIELD = (296, 312, 345, 21)


def _background(frame, screen):
    return frame.pixel(*CORNER) == BACKGROUND[screen]


def _differs(frame, point, screen):
    """Something other than the screen's background is painted at point."""
    return frame.pixel(*point) != BACKGROUND[screen]


# Screens with the same background are told apart by one widget that only
# one of them has at that place.
SHOWS = {
    1: lambda f: _background(f, 1) and _differs(f, centre(*BEGINNEN), 1),
    2: lambda f: _background(f, 2)
    and _differs(f, centre(*INSTRUCTIONS_WEITER), 2)
    and not _differs(f, (560, 350), 2),
    3: lambda f: _background(f, 3) and f.pixel(560, 350) == platform_colour(16755455),
    4: lambda f: _background(f, 4),
    5: lambda f: _background(f, 5)
    and _differs(f, centre(*STAGE_A_CHECKPOINT_WEITER), 5)
    and not _differs(f, centre(*INSTRUCTIONS_WEITER), 5),
    6: lambda f: _background(f, 6),
    7: lambda f: _background(f, 7) and _differs(f, centre(*STAGE_B_CHECKPOINT_WEITER), 7),
    8: lambda f: _background(f, 8) and _differs(f, (470, 225), 8),
    9: lambda f: _background(f, 9) and f.pixel(200, 306) == WHITE,
    10: lambda f: _background(f, 10)
    and _differs(f, centre(*STAGE_C_CHECKPOINT_WEITER), 10)
    and f.pixel(200, 306) != WHITE,
    11: lambda f: _background(f, 11)
    and _differs(f, centre(*STAGE_D_CHECKPOINT_WEITER), 11)
    and not _differs(f, centre(*STAGE_B_CHECKPOINT_WEITER), 11),
    12: lambda f: _background(f, 12) and _differs(f, centre(*ERGEBNIS), 12) and not _differs(f, (470, 225), 12),
    # The certificate is the only screen in the button face colour: known by
    # its two large buttons and its white name field.
    13: lambda f: f.pixel(*centre(*NAME_FIELD)) == WHITE
    and f.pixel(*CORNER) not in BACKGROUND.values(),
}

NAMES = {
    1: "title screen",
    2: "instructions",
    3: "practice question",
    4: "Stage A",
    5: "checkpoint after Stage A",
    6: "Stage B",
    7: "checkpoint after Stage B",
    8: "Stage C",
    9: "Stage D",
    10: "checkpoint after Stage C",
    11: "checkpoint after Stage D",
    12: "result screen",
    13: "certificate screen",
}


def wait_for(session, screen, timeout=10.0):
    return session.wait_for_screen(SHOWS[screen], f"the {NAMES[screen]} on top", timeout=timeout)


def drucken_shown(frame):
    """The certificate's "drucken" button is painted: its face is the screen's
    own colour, so look for its border and caption across its middle."""
    face = frame.pixel(*CORNER)
    left, top, width, height = DRUCKEN
    return any(frame.pixel(x, top + height // 2) != face for x in range(left, left + width))
