# SPDX-License-Identifier: GPL-3.0-or-later
"""A pupil working through the stages with mouse and keyboard, seeing only
the screen. Each stage method gives the right answer except at the
questions listed in `wrong`."""

import time

import screens
from harness import DESIGN_WIDTH, RoadFailure, colour, platform_colour
from screens import centre

# Stage A: per sentence the options of Label3 (always right) to Label6.
STAGE_A_OPTIONS = [
    ("Dass", "Das", "dass", "das"),
    ("Das", "Dass", "das", "dass"),
    (", das", "das", "dass", ", daß"),
    (", das", "das", ", dass", "dass"),
    (", das", "das", ", dass", ", daß"),
    (", dass", ", das", "das", "dass"),
    (", dass", ", das", "das", "dass"),
    ("das", ", das", "dass", "daß"),
    (", das", "das", "dass", ", dass"),
    ("Dass", "Das", "dass", "das"),
    (", dass", "dass", ", das", ", daß"),
    (", dass", "dass", ", das", ", daß"),
    ("das", "dass", ", das", ", dass"),
    ("das", "dass", ", das", ", dass"),
    ("Das", "Dass", "das", "dass"),
]
OPTION_LEFT = 411
OPTION_HEIGHT = 24
OPTION_BAR = platform_colour(16755455)
CREATION_TOPS = (322, 357, 394, 429)
# From top to bottom, which option (0 = Label3 ... 3 = Label6) stands where
# in the layout of each rotation: the labels keep their cyclic order.
ROTATION_ORDERS = [(0, 1, 2, 3), (3, 0, 1, 2), (2, 3, 0, 1), (1, 2, 3, 0)]

# Stage B: gap (left, top) and its right and wrong tile (left, top).
STAGE_B_GAPS = [
    ((248, 48), (40, 544), (40, 584)),
    ((208, 80), (176, 544), (176, 576)),
    ((424, 112), (312, 576), (312, 544)),
    ((240, 144), (448, 624), (448, 656)),
    ((376, 176), (576, 656), (576, 624)),
    ((248, 208), (312, 624), (312, 656)),
    ((408, 240), (576, 576), (576, 544)),
    ((272, 272), (448, 544), (448, 576)),
    ((520, 304), (856, 656), (856, 624)),
    ((264, 336), (720, 544), (720, 576)),
    ((408, 368), (720, 624), (720, 656)),
    ((328, 400), (176, 656), (176, 624)),
    ((624, 432), (40, 624), (40, 656)),
    ((528, 464), (856, 544), (856, 576)),
]
TILE_COLOUR = platform_colour(8421631)

# Stage C: the four tiles stand at Left 384, 185 x 50. The right tile is
# known by the colours the layouts give: (top, colour) of every tile.
OLIVE, RED, YELLOW, FUCHSIA = colour("#808000"), colour("#FF0000"), colour("#FFFF00"), colour("#FF00FF")
STAGE_C_LAYOUTS = [
    # (tiles from top to bottom as (top, colour)), top of the right tile
    (((200, OLIVE), (280, YELLOW), (360, FUCHSIA), (440, RED)), 200),
    (((200, FUCHSIA), (280, RED), (350, OLIVE), (430, RED)), 430),
    (((200, YELLOW), (280, OLIVE), (350, FUCHSIA), (430, FUCHSIA)), 350),
    (((200, YELLOW), (280, OLIVE), (350, YELLOW), (430, FUCHSIA)), 350),
    (((200, OLIVE), (280, RED), (350, FUCHSIA), (430, YELLOW)), 280),
]
TILE_C_LEFT, TILE_C_WIDTH, TILE_C_HEIGHT = 384, 185, 50

# Stage D: the corrected words, field 1 to 14, in tab order.
STAGE_D_WORDS = [
    "Ära", "Konflikte", "Relativität", "Fantasie", "Revolution", "Erosion", "Realität",
    "Rentabilität", "Konzentration", "Region", "Investition", "Ökonomie", "Ökologie", "Theorie",
]


class Pupil:
    def __init__(self, session, shots=None):
        self.session = session
        self.shots = shots  # folder for one screenshot of every screen, or None
        self.taken = set()
        self.option_looks = {}  # Stage A option text -> its painted bar

    def see(self, screen, name=None, timeout=10.0):
        frame = screens.wait_for(self.session, screen, timeout=timeout)
        if self.shots is not None and name and name not in self.taken:
            self.taken.add(name)
            frame.save_png(self.shots / f"{name}.png")
        return frame

    def click(self, box):
        self.session.click(*centre(*box))

    def wait_for_change(self, before, region, screen_after, what):
        """Waits until region differs from the frame before, or the screen
        screen_after has come up."""

        def changed(frame):
            return frame.region(*region) != before.region(*region) or screens.SHOWS[screen_after](frame)

        return self.session.wait_for_screen(changed, what)

    # ---- the way in ----------------------------------------------------------

    def begin(self):
        self.see(1, "01-title")
        self.click(screens.BEGINNEN)
        started = time.monotonic()
        self.see(2, "02-instructions")
        return started

    def through_introduction(self):
        self.click(screens.INSTRUCTIONS_WEITER)
        self.see(3, "03-practice")
        # "b )Interese" answers with a text shorter than half the display:
        # one line, in a box centred on the display.
        self.session.click(390 + 40, 374 + 10)
        self.check_message_box("box-practice")
        # The right spelling answers too; Enter closes the box.
        self.session.click(395 + 80, 350)
        self.session.wait_until(lambda: len(self.session.visible_windows()) > 1, "the message box")
        self.session.key("Return")
        self.session.wait_until(lambda: len(self.session.visible_windows()) == 1, "the message box to close")
        self.click(screens.PRACTICE_WEITER)

    def check_message_box(self, name):
        """A box at the pages' scale, its text on one line, centred on the display."""
        session = self.session
        boxes = session.wait_until(
            lambda: [w for w in session.visible_windows() if w != session.window], "the message box")
        left, top, width, height = session.window_geometry(boxes[0])

        def painted():
            # xwd shows the box black; ImageMagick's import sees its pixels.
            frame = session.imported_frame()
            return frame if sum(frame.pixel(left + 2, top + 2)) > 600 else None

        frame = session.wait_until(painted, "the message box's text")
        if self.shots is not None:
            frame.save_png(self.shots.parent / f"{name}.png")
        # A one-line text and its button; two lines would make it higher.
        scale = session.area.scale
        if height > 100 * scale or width > (DESIGN_WIDTH // 2 + 60) * scale:
            raise RoadFailure(f"the message box is {width} x {height}: its text is not on one line")
        centre_x, centre_y = left + width // 2, top + height // 2
        # The box is centred before the window manager frames it; the frame,
        # which does not grow with the pages, then moves its inside down by
        # up to twice the title bar's height.
        if abs(centre_x - session.area.width // 2) > 4 or not 0 <= centre_y - session.area.height // 2 <= 45:
            raise RoadFailure(f"the message box at {left}, {top} ({width} x {height}) is not centred")
        session.key("Return")
        session.wait_until(lambda: len(session.visible_windows()) == 1, "the message box to close")

    # ---- Stage A ---------------------------------------------------------------

    def option_bars(self, frame):
        """The tops of the option bars, from top to bottom."""
        tops, y = [], 280
        while y < 480:
            if frame.pixel(OPTION_LEFT, y) == OPTION_BAR:
                tops.append(y)
                y += OPTION_HEIGHT
                # Scaled down, a bar's last display row can stand for one more design row.
                while frame.pixel(OPTION_LEFT, y) == OPTION_BAR:
                    y += 1
            else:
                y += 1
        return tops

    def option_look(self, frame, top):
        """The painted bar at top: its size and every pixel of it, on the
        display. Letters cut into the bar on most rows, so its width is that
        of the widest row. Scaled, a bar's height in display pixels depends
        on where it stands, so only the rows every bar has are compared."""
        display, area = frame.frame, frame.area
        left, first, _, rows = area.box(OPTION_LEFT, top, 1, OPTION_HEIGHT)
        width = max(display.run_length(left, y, OPTION_BAR) for y in range(first, first + rows))
        height = 0
        while display.pixel(left + width - 1, first + height) == OPTION_BAR:
            height += 1
        height = min(height, area.length(OPTION_HEIGHT))
        return (width, height, display.region(left, first, width, height))

    def right_option_top(self, frame, sentence):
        """Where the right option stands: known from the creation layout, or
        else from an option whose painted bar was seen before."""
        texts = STAGE_A_OPTIONS[sentence]
        tops = self.option_bars(frame)
        if len(tops) != 4:
            raise RoadFailure(f"Stage A shows {len(tops)} option bars at sentence {sentence + 1}, not 4")
        looks = [self.option_look(frame, top) for top in tops]
        # Scaled down, a design row can be read one off.
        if all(abs(seen - laid_out) <= 1 for seen, laid_out in zip(tops, CREATION_TOPS)):
            orders = [ROTATION_ORDERS[0]]
        else:
            orders = []
            for order in ROTATION_ORDERS:
                known = [(looks[place], self.option_looks[texts[option]])
                         for place, option in enumerate(order) if texts[option] in self.option_looks]
                if known and all(seen == remembered for seen, remembered in known):
                    orders.append(order)
            if len(orders) != 1:
                raise RoadFailure(f"cannot tell the options of sentence {sentence + 1} apart ({len(orders)} layouts fit)")
        order = orders[0]
        for place, option in enumerate(order):
            self.option_looks.setdefault(texts[option], looks[place])
        return tops, tops[order.index(0)]

    def stage_a(self, wrong=()):
        for sentence in range(15):
            frame = self.see(4, "04-stage-a")
            tops, right = self.right_option_top(frame, sentence)
            top = right if sentence + 1 not in wrong else next(t for t in tops if t != right)
            # Alternate the point within the bar, so that two answers in a row
            # at one place are not taken for a double click.
            self.session.click(OPTION_LEFT + 4 + 6 * (sentence % 2), top + OPTION_HEIGHT // 2)
            self.wait_for_change(frame, (0, 240, 1024, 240), 5, f"Stage A to leave sentence {sentence + 1}")
        self.see(5, "05-stage-a-checkpoint")
        self.click(screens.STAGE_A_CHECKPOINT_WEITER)

    # ---- Stage B ---------------------------------------------------------------

    def stage_b(self, wrong=()):
        self.see(6, "06-stage-b")
        background = screens.BACKGROUND[6]
        for gap, ((gap_left, gap_top), right, other) in enumerate(STAGE_B_GAPS, start=1):
            tile = other if gap in wrong else right
            start = (tile[0] + 20, tile[1] + 13)
            self.session.drag(start, (gap_left + 12, gap_top + 9))
            self.session.wait_for_screen(
                lambda f: f.pixel(right[0] + 3, right[1] + 3) == background
                and f.pixel(other[0] + 3, other[1] + 3) == background,
                f"the tiles of gap {gap} to vanish after the drop",
            )
        self.click(screens.STAGE_B_WEITER)
        self.see(7, "07-stage-b-checkpoint")
        self.click(screens.STAGE_B_CHECKPOINT_WEITER)

    # ---- Stage C ---------------------------------------------------------------

    def stage_c_right_top(self, frame):
        x = TILE_C_LEFT + TILE_C_WIDTH - 8
        for tiles, right in STAGE_C_LAYOUTS:
            if all(frame.pixel(x, top + 5) == rgb and frame.pixel(x, top + TILE_C_HEIGHT - 5) == rgb
                   for top, rgb in tiles):
                return [top for top, _ in tiles], right
        raise RoadFailure("the tiles of Stage C stand in no layout of theirs")

    def stage_c(self, wrong=()):
        for word in range(1, 16):
            frame = self.see(8, "08-stage-c")
            tops, right = self.stage_c_right_top(frame)
            top = right if word not in wrong else next(t for t in tops if t != right)
            self.session.click(TILE_C_LEFT + 20 + 10 * (word % 2), top + TILE_C_HEIGHT // 2)
            self.wait_for_change(frame, (TILE_C_LEFT, 200, TILE_C_WIDTH, 290), 10,
                                 f"Stage C to leave word {word}")
        self.see(10, "09-stage-c-checkpoint")
        self.click(screens.STAGE_C_CHECKPOINT_WEITER)

    # ---- Stage D ---------------------------------------------------------------

    def stage_d(self, wrong=()):
        self.see(9, "10-stage-d")
        for field, word in enumerate(STAGE_D_WORDS, start=1):
            if field == 1:
                # The field starts blank; select the blank so the word replaces it.
                self.session.key("ctrl+a")
            self.session.type(word if field not in wrong else word.lower() + "x")
            self.session.key("Tab")
        self.click(screens.STAGE_D_WEITER)
        self.see(11, "11-stage-d-checkpoint")
        self.click(screens.STAGE_D_CHECKPOINT_WEITER)

    # ---- the result ------------------------------------------------------------

    def ask_result(self):
        # Its screenshot shows the seconds and the grade, after "Ergebnis:".
        before = self.see(12)
        self.click(screens.ERGEBNIS)
        asked = time.monotonic()
        # The total seconds appear where a single space stood.
        self.wait_for_change(before, (392, 288, 60, 13), 13, "the seconds on the result screen")
        self.see(12, "12-result")
        return asked

    def to_certificate(self):
        self.click(screens.JA)
        self.see(13, "13-certificate")


# Stage B's tiles in the order TAB reaches them, by their field numbers, and
# each gap's right tile.
TAB_ORDER_OF_TILES = [1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                      30, 31, 32, 33]
PAIRS_OF_GAPS = [(1, 2), (3, 4), (5, 6), (8, 9), (10, 11), (12, 13), (14, 15), (32, 33), (30, 31), (18, 19),
                 (20, 21), (22, 23), (24, 25), (26, 27)]


class KeyboardPupil(Pupil):
    """The same road with key presses only: Enter on the focused button,
    Down to the option and Enter, Enter to pick up a tile, Down to its gap
    and Enter to drop it."""

    def enter(self):
        self.session.key("Return")

    def begin(self):
        self.see(1, None)
        self.enter()
        started = time.monotonic()
        self.see(2, None)
        return started

    def through_introduction(self):
        self.enter()
        self.see(3, None)
        # The first Down highlights the top option, "a) Interesse".
        self.session.key("Down", "Return")
        self.session.wait_until(lambda: len(self.session.visible_windows()) > 1, "the message box")
        self.enter()
        self.session.wait_until(lambda: len(self.session.visible_windows()) == 1, "the message box to close")
        self.enter()  # no highlight after the answer: "weiter"

    def choose(self, tops, top, framed=False):
        """Down to the option and Enter; from the top option where an answer
        left the next question's top option framed, else from none."""
        self.session.key(*["Down"] * (sorted(tops).index(top) + (0 if framed else 1)), "Return")

    def stage_a(self, wrong=()):
        for sentence in range(15):
            frame = self.see(4, None)
            tops, right = self.right_option_top(frame, sentence)
            self.choose(tops, right, framed=sentence > 0)
            self.wait_for_change(frame, (0, 240, 1024, 240), 5, f"Stage A to leave sentence {sentence + 1}")
        self.see(5, None)
        self.enter()

    def stage_b(self, wrong=()):
        self.see(6, None)
        background = screens.BACKGROUND[6]
        # TAB goes from the score field to "weiter" and on through the tiles.
        order = ["score", "weiter"] + TAB_ORDER_OF_TILES
        shown = list(order)
        # The score field holds the focus at first; after a drop the widget
        # after the dropped tile in TAB's order.
        focus = "score"
        for gap, (((_, _), right, other), pair) in enumerate(zip(STAGE_B_GAPS, PAIRS_OF_GAPS), start=1):
            tabs = (shown.index(pair[0]) - shown.index(focus)) % len(shown)
            self.session.key(*["Tab"] * tabs, "Return", *["Down"] * gap, "Return")
            self.session.wait_for_screen(
                lambda f: f.pixel(right[0] + 3, right[1] + 3) == background
                and f.pixel(other[0] + 3, other[1] + 3) == background,
                f"the tiles of gap {gap} to vanish after the drop",
            )
            after = order[order.index(pair[0]) + 1:] + order[: order.index(pair[0])]
            shown = [widget for widget in shown if widget not in pair]
            focus = next(widget for widget in after if widget in shown)
        tabs = (shown.index("weiter") - shown.index(focus)) % len(shown)
        self.session.key(*["Tab"] * tabs, "Return")  # "weiter"
        self.see(7, None)
        self.enter()

    def stage_c(self, wrong=()):
        for word in range(1, 16):
            frame = self.see(8, None)
            tops, right = self.stage_c_right_top(frame)
            self.choose(tops, right, framed=word > 1)
            self.wait_for_change(frame, (TILE_C_LEFT, 200, TILE_C_WIDTH, 290), 10, f"Stage C to leave word {word}")
        self.see(10, None)
        self.enter()

    def stage_d(self, wrong=()):
        self.see(9, None)
        for field, word in enumerate(STAGE_D_WORDS, start=1):
            if field == 1:
                self.session.key("ctrl+a")
            self.session.type(word)
            self.session.key("Tab")
        self.session.key("Tab", "Return")  # past the score field: "weiter"
        self.see(11, None)
        self.enter()

    def ask_result(self):
        before = self.see(12)
        self.enter()
        asked = time.monotonic()
        self.wait_for_change(before, (392, 288, 60, 13), 13, "the seconds on the result screen")
        return asked

    def to_certificate(self):
        self.session.key("Tab", "Return")  # "ja"
        self.see(13, None)
