# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares the screenshots of the title screen, Stage B and Stage D with
their layouts: a pixel inside each coloured widget must have the widget's
colour, and a pixel just outside it the screen's, so that a widget in the
wrong place or colour fails. On a display of another size than 1024 x 768
every design pixel is looked up where the program draws it, scaled and
centred, and the margins around the design area show the screen's colour."""

import screens
from harness import DesignArea, DesignView, Frame, RoadFailure, platform_colour
from pupil import STAGE_B_GAPS

WHITE = screens.WHITE
GAP = platform_colour(8421631)
FUCHSIA = (255, 0, 255)
PURPLE = (128, 0, 128)

# Stage B: gap label (left, top, design width); tile (left, top, width).
STAGE_B_GAP_BOXES = [
    (248, 48, 100), (208, 80, 132), (424, 112, 236), (240, 144, 244), (376, 176, 244), (248, 208, 244),
    (408, 240, 244), (272, 272, 164), (520, 304, 164), (264, 336, 244), (408, 368, 244), (328, 400, 244),
    (624, 432, 244), (528, 464, 244),
]
NARROW_TILES = {(40, 544): 105, (856, 656): 105, (856, 624): 105, (448, 544): 105, (448, 576): 97}
# Stage D: fields (left, top), 113 x 24; the misspelled words (left, top, width), 20 high.
STAGE_D_FIELDS = [
    (160, 296), (320, 328), (320, 368), (320, 400), (320, 432), (360, 456), (320, 488),
    (872, 296), (568, 360), (720, 384), (832, 416), (568, 480), (568, 536), (832, 568),
]
STAGE_D_WORDS = [
    (344, 112, 123), (520, 112, 135), (40, 144, 106), (160, 144, 95), (272, 144, 79), (392, 144, 159),
    (608, 144, 51), (712, 144, 80), (816, 144, 145), (112, 168, 84), (240, 168, 55), (328, 168, 106),
    (520, 168, 109), (656, 168, 80), (776, 168, 92),
]


class Checker:
    def __init__(self, frame, what):
        self.frame, self.what, self.faults = frame, what, []

    def expect(self, point, rgb, widget):
        seen = self.frame.pixel(*point)
        if seen != rgb:
            self.faults.append(f"{self.what}: {widget} at {point} is {seen}, not {rgb}")

    def expect_not(self, point, rgb, widget):
        if self.frame.pixel(*point) == rgb:
            self.faults.append(f"{self.what}: {widget} is missing at {point}")

    def expect_some(self, box, rgb, widget):
        left, top, width, height = box
        if not any(self.frame.pixel(x, y) == rgb for y in range(top, top + height) for x in range(left, left + width)):
            self.faults.append(f"{self.what}: no pixel of {widget} in {rgb} within {box}")

    def expect_dark(self, box, widget):
        left, top, width, height = box
        if not any(sum(self.frame.pixel(x, y)) < 150 for y in range(top, top + height) for x in range(left, left + width)):
            self.faults.append(f"{self.what}: no text of {widget} within {box}")


def margins(check, background):
    """The display around the design area shows the screen's colour."""
    frame, area = check.frame.frame, check.frame.area
    points = []
    if area.left > 0:
        points += [(area.left // 2, frame.height // 2), (frame.width - 1 - area.left // 2, frame.height // 3)]
    if area.top > 0:
        points += [(frame.width // 2, area.top // 2), (frame.width // 3, frame.height - 1 - area.top // 2)]
    for point in points:
        seen = frame.pixel(*point)
        if seen != background:
            check.faults.append(f"{check.what}: the margin at display pixel {point} is {seen}, not {background}")


def title(frame):
    check = Checker(frame, "title screen")
    background = screens.BACKGROUND[1]
    margins(check, background)
    for point in ((10, 10), (680, 440), (1000, 700), (420, 280), (300, 320), (600, 392)):
        check.expect(point, background, "the background")
    check.expect_dark((432, 272, 40, 20), "\"Melvaro 2\"")
    check.expect_dark((320, 312, 60, 20), "\"Neue Konzeption der Brenvik\"")
    left, top, width, height = screens.BEGINNEN
    check.expect_not((left + 4, top + 4), background, "\"beginnen\"")
    check.expect_not((left + width - 4, top + height - 4), background, "\"beginnen\"")
    check.expect((left - 3, top + 10), background, "the background left of \"beginnen\"")
    check.expect((left + width + 2, top + 10), background, "the background right of \"beginnen\"")
    return check.faults


def stage_b(frame):
    check = Checker(frame, "Stage B")
    background = screens.BACKGROUND[6]
    margins(check, background)
    for point in ((10, 500), (1000, 700), (900, 400), (5, 740)):
        check.expect(point, background, "the background")
    for number, (left, top, width) in enumerate(STAGE_B_GAP_BOXES, start=1):
        # The text after a gap may cover its last pixels, so look at its
        # start and its middle.
        check.expect((left + 2, top + 2), GAP, f"gap {number}")
        check.expect((left + width // 2, top + 16), GAP, f"gap {number}")
        check.expect((left + 2, top + 22), background, f"the background below gap {number}")
    for _, right, wrong in STAGE_B_GAPS:
        for left, top in (right, wrong):
            width = NARROW_TILES.get((left, top), 113)
            # Long words reach the tile's right end: any of its last pixels will do.
            check.expect_some((left + width - 8, top + 3, 6, 20), GAP, f"the tile at {left}, {top}")
            check.expect((left + width + 3, top + 13), background, f"the background right of the tile at {left}, {top}")
    check.expect((56 + 90, 24 + 10), WHITE, "the score field")
    check.expect_some((296, 8, 473, 29), PURPLE, "\"Ziehe die richtigen Wörter in die Lücken!\"")
    check.expect_not(screens.centre(*screens.STAGE_B_WEITER), background, "\"weiter\"")
    return check.faults


def stage_d(frame):
    check = Checker(frame, "Stage D")
    background = screens.BACKGROUND[9]
    margins(check, background)
    for point in ((10, 10), (1000, 700), (20, 600), (1010, 300)):
        check.expect(point, background, "the background")
    for number, (left, top) in enumerate(STAGE_D_FIELDS, start=1):
        check.expect((left + 113 - 6, top + 12), WHITE, f"field {number}")
        check.expect((left + 113 + 3, top + 12), background, f"the background right of field {number}")
    check.expect((72 + 65, 40 + 10), WHITE, "the score field")
    for left, top, width in STAGE_D_WORDS:
        check.expect_some((left, top, width, 20), FUCHSIA, f"the misspelled word at {left}, {top}")
    check.expect_not(screens.centre(*screens.STAGE_D_WEITER), background, "\"weiter.........\"")
    return check.faults


CHECKS = {"01-title.png": title, "06-stage-b.png": stage_b, "10-stage-d.png": stage_d}


def check(shots):
    faults = []
    for name, compare in CHECKS.items():
        path = shots / name
        if not path.is_file():
            raise RoadFailure(f"no screenshot {path}")
        frame = Frame.from_png(path)
        faults += compare(DesignView(frame, DesignArea(frame.width, frame.height)))
    if faults:
        raise RoadFailure("the screens differ from their layouts:\n" + "\n".join(faults))
