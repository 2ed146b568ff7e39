#!/usr/bin/python3
"""Draws the program's pictures: the two backgrounds, the three button strips and the icon.

Run through ./draw-pictures, which installs the Debian packages this needs. Everything is laid
out in 96-DPI units (100 %) and drawn once per display scale through a Scale, which maps those
units by the rounding rule the program uses, E(x) = floor(x * dpi / 96 + 1/2):

- boxes go by their edges, so whatever the program lays a live control over (the key-hint plate,
  the table well, its headings and dividers, the scroll track, the gauge dial, the buttons, the
  bottom bar and the window outline) sits exactly under that control at every scale;
- other shapes, text positions and blur radii scale by dpi / 96; line widths, font sizes and
  stroke widths round half up (at least 1), so text is rendered at its size, never resampled.

At 96 DPI it writes 24-bit BMPs (and app.ico) next to this file; for 120, 144 and 192 DPI it writes
the same pictures as <Name>_<dpi>.png. The backgrounds are filled with the mask colour outside the
window outline, and the outline is laid down exactly from the stored rectangles scaled by their
edges, so scanning a background gives the window's region at that scale back. Each set's picture
sizes, that mask and the button frames' key are asserted as the set is drawn, before it is written.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 813, 553
MASK = (245, 255, 255)
SCALED_DPIS = (120, 144, 192)
EXIT_FRAME = (103, 34)
WEB_FRAME = (234, 22)

FONT_DIR = "/usr/share/fonts/truetype"
CJK = f"{FONT_DIR}/wqy/wqy-microhei.ttc"
SANS = f"{FONT_DIR}/dejavu/DejaVuSans.ttf"
SANS_BOLD = f"{FONT_DIR}/dejavu/DejaVuSans-Bold.ttf"
COND_BOLD = f"{FONT_DIR}/dejavu/DejaVuSansCondensed-Bold.ttf"
COND_BOLD_OBLIQUE = f"{FONT_DIR}/dejavu/DejaVuSansCondensed-BoldOblique.ttf"
SANS_BOLD_OBLIQUE = f"{FONT_DIR}/dejavu/DejaVuSans-BoldOblique.ttf"

# Palette: gunmetal blacks, steel greys, one racing red.
INK = (9, 10, 12)
PANEL = (19, 21, 25)
PANEL_HI = (30, 33, 38)
STEEL = (70, 76, 86)
STEEL_HI = (128, 136, 148)
TEXT = (196, 200, 208)
TEXT_DIM = (140, 146, 156)
RED = (226, 28, 36)
RED_HI = (255, 70, 64)
RED_DARK = (120, 10, 16)
YELLOW = (255, 252, 0)

# The stored window outline: {left, top, right, bottom}, right and bottom excluded.
OUTLINE = [
    (274, 2, 535, 4), (273, 4, 536, 5), (272, 5, 537, 6), (271, 6, 538, 7), (270, 7, 538, 8),
    (270, 8, 539, 9), (269, 9, 540, 10), (268, 10, 541, 11), (267, 11, 542, 13), (266, 13, 543, 14),
    (265, 14, 544, 15), (264, 15, 545, 17), (263, 17, 546, 18), (262, 18, 547, 19), (261, 19, 548, 20),
    (260, 20, 548, 21), (260, 21, 549, 22), (259, 22, 550, 23), (258, 23, 551, 24), (257, 24, 551, 25),
    (257, 25, 552, 26),
    (15, 26, 100, 27), (256, 26, 553, 27), (713, 26, 798, 27),
    (14, 27, 101, 28), (255, 27, 554, 28), (712, 27, 799, 28),
    (12, 28, 102, 29), (254, 28, 555, 29), (711, 28, 800, 29),
    (11, 29, 103, 30), (254, 29, 555, 30), (709, 29, 802, 30),
    (9, 30, 104, 31), (253, 30, 556, 31), (708, 30, 803, 31),
    (8, 31, 105, 32), (252, 31, 557, 32), (707, 31, 805, 32),
    (6, 32, 107, 33), (251, 32, 558, 33), (706, 32, 806, 33),
    (5, 33, 108, 34), (250, 33, 558, 34), (705, 33, 808, 34),
    (3, 34, 109, 35), (250, 34, 559, 35), (703, 34, 809, 35),
    (2, 35, 110, 36), (249, 35, 560, 36), (702, 35, 811, 36),
    (0, 36, 111, 37), (248, 36, 561, 37), (701, 36, 812, 37),
    (0, 37, 812, 553),
]

TEXTS = {
    "zh": {
        "title": "雙鼠對擊  按鍵擊發速度測試",
        "subtitle": "SARNEVO  CLICK  RACE",
        "paragraph": [
            "哪一顆微動開關先觸發？把兩隻滑鼠接上同一台電腦，一擊定勝負。",
            "每一次對擊都以高精度計時器記錄，判定到 0.1 毫秒。",
        ],
        "panel_left": "對擊方式",
        "panel_centre": "測試說明",
        "panel_right": "測試結果",
        "steps": [
            ("1", "將滑鼠 A 與滑鼠 B 接到", "同一台電腦的 USB 埠。"),
            ("2", "以 A 的左鍵對擊 B 的右鍵，", "或反過來，一擊同時按下。"),
        ],
        "step3": ("3", "每一擊的勝方與差距", "都列在右側的表格中。"),
        "hints": [("F1键：开始测试", YELLOW), ("F2键：停止测试", (255, 0, 0)), ("ESC键：离开测试程式", YELLOW)],
        "headings": ["次數", "勝方", "差距(ms)"],
        "gauge": "精度 0.1 ms",
        "left_key": "左鍵",
        "blow": "兩鍵對擊  一擊定勝負",
        "right_key": "右鍵",
        "exit": "離開",
    },
    "en": {
        "title": "DUAL MOUSE CLICK RACE",
        "subtitle": "SARNEVO  SWITCH  TIMING  TEST",
        "paragraph": [
            "Which switch fires first? Plug two mice into one computer and settle it in one blow.",
            "Every strike is stamped by the high-resolution counter and judged to 0.1 ms.",
        ],
        "panel_left": "HOW TO STRIKE",
        "panel_centre": "INSTRUCTIONS",
        "panel_right": "RESULTS",
        "steps": [
            ("1", "Plug mouse A and mouse B", "into the same computer."),
            ("2", "Strike A's left button against", "B's right button, or the reverse."),
        ],
        "step3": ("3", "The winner of every strike is", "listed in the table on the right."),
        "hints": [("F1: Start", YELLOW), ("F2: Stop", (255, 0, 0)), ("ESC: Exit Software", YELLOW)],
        "headings": ["No.", "Winner", "Margin ms"],
        "gauge": "RESOLUTION 0.1 ms",
        "left_key": "LEFT",
        "blow": "ONE BLOW  -  TWO BUTTONS",
        "right_key": "RIGHT",
        "exit": "EXIT",
    },
}

WEB_ADDRESS = "www.sarnevo.example"


class Scale:
    """Maps 96-DPI artwork units to one display scale, by the rounding rule the program uses."""

    def __init__(self, dpi):
        self.dpi = dpi
        self.unit = dpi == 96
        # An int 1 keeps every 100 % value's type and value, so 96 DPI calls PIL exactly as drawn.
        self.k = 1 if self.unit else dpi / 96

    def edge(self, x):
        """A pixel edge or grid point: floor(x * dpi / 96 + 1/2), in integers."""
        return (2 * x * self.dpi + 96) // 192

    def length(self, n):
        """A free-standing length (radius, inset, padding), its sign kept."""
        return self.edge(n) if n >= 0 else -self.edge(-n)

    def width(self, n):
        """A line, stroke or font size: never thinner than one pixel."""
        return max(1, self.length(n))

    def size(self, wh):
        return self.edge(wh[0]), self.edge(wh[1])

    def box(self, box):
        """An inclusive PIL box, scaled by its edges: (x1, y1) is the pixel before edge x1 + 1, y1 + 1."""
        x0, y0, x1, y1 = box
        return self.edge(x0), self.edge(y0), self.edge(x1 + 1) - 1, self.edge(y1 + 1) - 1

    def free(self, v):
        """A value that may scale freely (blur radius, hexagon cell)."""
        return v * self.k

    def at(self, xy):
        """A continuous position, such as a text anchor."""
        return xy[0] * self.k, xy[1] * self.k

    def coord(self, v):
        """A shape vertex: PIL puts integer vertices on pixel centres, so the centre is what scales."""
        return v if self.unit else (v + 0.5) * self.k - 0.5

    def pts(self, points):
        return [(self.coord(x), self.coord(y)) for x, y in points]

    def font(self, path, size):
        return ImageFont.truetype(path, self.width(size))


class Painter:
    """Draws on one picture in 96-DPI units through a Scale."""

    def __init__(self, img, scale):
        self.s = scale
        self.d = ImageDraw.Draw(img)

    def box(self, box, fill=None, outline=None):
        """An inclusive box, filled and/or ringed one 96-DPI pixel wide. Each side of the ring is a box
        of its own, so the ring lies exactly between the scaled box and the scaled box one pixel in."""
        if fill is not None:
            self.d.rectangle(self.s.box(box), fill=fill)
        if outline is not None:
            x0, y0, x1, y1 = box
            for side in ((x0, y0, x1, y0), (x0, y1, x1, y1), (x0, y0, x0, y1), (x1, y0, x1, y1)):
                self.d.rectangle(self.s.box(side), fill=outline)

    def hline(self, x0, x1, y, fill):
        """A one-pixel rule, scaled by its edges like a box."""
        self.box((x0, y, x1, y), fill=fill)

    def polygon(self, points, fill=None, outline=None):
        self.d.polygon(self.s.pts(points), fill=fill, outline=outline, width=self.s.width(1))

    def line(self, points, fill, width):
        self.d.line(self.s.pts(points), fill=fill, width=self.s.width(width))

    def ellipse(self, box, fill):
        (x0, y0), (x1, y1) = self.s.pts([box[:2], box[2:]])
        self.d.ellipse((x0, y0, x1, y1), fill=fill)

    def text(self, xy, text, fnt, fill, anchor=None):
        self.d.text(self.s.at(xy), text, font=fnt, fill=fill, anchor=anchor)


def outline_mask(scale):
    """The window's outline at this scale: the stored rectangles, each scaled by its edges."""
    inside = np.zeros((scale.edge(H), scale.edge(W)), dtype=bool)
    for left, top, right, bottom in OUTLINE:
        inside[scale.edge(top):scale.edge(bottom), scale.edge(left):scale.edge(right)] = True
    return inside


def vertical_gradient(size, top, bottom):
    w, h = size
    t = np.linspace(0.0, 1.0, h)[:, None, None]
    a = np.array(top, dtype=float)[None, None, :]
    b = np.array(bottom, dtype=float)[None, None, :]
    rows = a + (b - a) * t
    return Image.fromarray(np.repeat(rows, w, axis=1).astype(np.uint8), "RGB")


def hexagon_pattern(size, cell, colour, width):
    """Transparent layer with a honeycomb of hexagon outlines, in pixels."""
    w, h = size
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    r = cell
    dx = math.sqrt(3) * r
    dy = 1.5 * r
    row = 0
    y = -r
    while y < h + r:
        x = -dx + (dx / 2 if row % 2 else 0)
        while x < w + dx:
            pts = [(x + r * math.cos(math.radians(60 * i + 30)), y + r * math.sin(math.radians(60 * i + 30)))
                   for i in range(6)]
            d.line(pts + [pts[0]], fill=colour, width=width)
            x += dx
        y += dy
        row += 1
    return layer


def glow_text(img, scale, xy, text, fnt, fill, glow, radius, anchor="la"):
    xy = scale.at(xy)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).text(xy, text, font=fnt, fill=glow + (255,), anchor=anchor)
    layer = layer.filter(ImageFilter.GaussianBlur(scale.free(radius)))
    img.alpha_composite(layer)
    img.alpha_composite(layer)
    ImageDraw.Draw(img).text(xy, text, font=fnt, fill=fill, anchor=anchor)


def panel(img, scale, box, title, lang):
    """A bevelled dark panel with a header strip and a red marker."""
    p = Painter(img, scale)
    x0, y0, x1, y1 = box
    left, top = scale.edge(x0), scale.edge(y0)
    shade = vertical_gradient((scale.edge(x1) - left, scale.edge(y1) - top), (24, 26, 31), (13, 14, 17))
    img.alpha_composite(shade.convert("RGBA"), (left, top))
    p.box(box, outline=(52, 56, 64))
    p.hline(x0 + 1, x1 - 1, y0 + 1, (72, 78, 88))
    # Header strip with a slanted red tab.
    p.box((x0 + 1, y0 + 1, x1 - 1, y0 + 24), fill=(28, 31, 36))
    p.hline(x0 + 1, x1 - 1, y0 + 25, (50, 54, 62))
    p.polygon([(x0 + 1, y0 + 1), (x0 + 9, y0 + 1), (x0 + 5, y0 + 25), (x0 + 1, y0 + 25)], fill=RED)
    fnt = scale.font(CJK, 14) if lang == "zh" else scale.font(COND_BOLD, 13)
    p.text((x0 + 16, y0 + 13), title, fnt, (226, 230, 236), anchor="lm")
    # Corner ticks, the kind a machined bezel has: two-pixel bars, kept as boxes so they scale by edges.
    for bar in ((x1 - 12, y1 - 3, x1 - 2, y1 - 2), (x1 - 3, y1 - 12, x1 - 2, y1 - 2),
                (x0 + 2, y1 - 2, x0 + 12, y1 - 1), (x0 + 1, y1 - 12, x0 + 2, y1 - 2)):
        p.box(bar, fill=RED)


def draw_mouse(d, cx, cy, s, label, pressed_side):
    """A gaming mouse seen from above, scale s (drawn on a supersampled layer)."""
    w, h = 70 * s, 112 * s
    x0, y0 = cx - w / 2, cy - h / 2
    body = (x0, y0, x0 + w, y0 + h)
    d.rounded_rectangle(body, radius=34 * s, fill=(36, 39, 45), outline=(110, 118, 130), width=int(2 * s))
    # Side grips.
    d.rounded_rectangle((x0 + 3 * s, y0 + 44 * s, x0 + 10 * s, y0 + 92 * s), radius=3 * s, fill=(22, 24, 28))
    d.rounded_rectangle((x0 + w - 10 * s, y0 + 44 * s, x0 + w - 3 * s, y0 + 92 * s), radius=3 * s, fill=(22, 24, 28))
    # Buttons: split line and the two halves.
    split = y0 + 46 * s
    d.line([(cx, y0 + 2 * s), (cx, split)], fill=(10, 10, 12), width=int(2 * s))
    d.line([(x0 + 6 * s, split), (x0 + w - 6 * s, split)], fill=(10, 10, 12), width=int(2 * s))
    hot = RED if pressed_side else None
    if pressed_side == "left":
        d.pieslice((x0 + 2 * s, y0 + 2 * s, x0 + w - 2 * s, y0 + 70 * s), 180, 270, fill=hot)
        d.rectangle((x0 + 4 * s, y0 + 36 * s, cx - 2 * s, split - 2 * s), fill=hot)
    elif pressed_side == "right":
        d.pieslice((x0 + 2 * s, y0 + 2 * s, x0 + w - 2 * s, y0 + 70 * s), 270, 360, fill=hot)
        d.rectangle((cx + 2 * s, y0 + 36 * s, x0 + w - 4 * s, split - 2 * s), fill=hot)
    # Wheel and a red light strip.
    d.rounded_rectangle((cx - 4 * s, y0 + 14 * s, cx + 4 * s, y0 + 32 * s), radius=4 * s, fill=(90, 96, 106),
                        outline=(20, 20, 24), width=int(s))
    d.line([(cx, y0 + 70 * s), (cx, y0 + 98 * s)], fill=RED_DARK, width=int(3 * s))
    # The mouse's letter on the button that is not struck.
    lx = cx + (17 if pressed_side == "left" else -17) * s
    d.text((lx, y0 + 32 * s), label, font=ImageFont.truetype(SANS_BOLD, int(20 * s)), fill=(235, 238, 242),
           anchor="mm")


def draw_gripping_hand(d, cx, cy, s, thumb_left):
    """A hand coming from below that grips the rear of a mouse centred at (cx, cy), buttons left free."""
    skin = (226, 182, 152)
    shade = (168, 118, 96)
    sleeve = (26, 28, 33)
    # Sleeve with a red cuff.
    d.rounded_rectangle((cx - 24 * s, cy + 60 * s, cx + 24 * s, cy + 130 * s), radius=6 * s, fill=sleeve,
                        outline=(58, 62, 70), width=int(s))
    d.rectangle((cx - 24 * s, cy + 60 * s, cx + 24 * s, cy + 66 * s), fill=RED)
    # Palm over the rear of the mouse.
    d.rounded_rectangle((cx - 27 * s, cy + 6 * s, cx + 27 * s, cy + 64 * s), radius=20 * s, fill=skin, outline=shade,
                        width=int(s))
    # Thumb along one side, three fingertips curling round the other.
    side = -1 if thumb_left else 1
    tx = cx + side * 30 * s
    d.rounded_rectangle((tx - 7 * s, cy - 14 * s, tx + 7 * s, cy + 30 * s), radius=7 * s, fill=skin, outline=shade,
                        width=int(s))
    for i in range(3):
        fx = cx - side * 31 * s
        fy = cy + (2 + i * 15) * s
        d.rounded_rectangle((fx - 7 * s, fy, fx + 7 * s, fy + 13 * s), radius=6 * s, fill=skin, outline=shade,
                            width=int(s))
    # Knuckle lines.
    for i in range(3):
        kx = cx + (-12 + i * 12) * s
        d.line([(kx, cy + 14 * s), (kx, cy + 22 * s)], fill=shade, width=int(s))


def held_mouse(label, struck_side, s):
    """Mouse pointing up, the struck button lit, gripped from behind; on its own layer for rotating."""
    size = int(300 * s)
    layer = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    cx, cy = 150 * s, 150 * s
    draw_mouse(d, cx, cy, s, label, struck_side)
    draw_gripping_hand(d, cx, cy, s, thumb_left=(struck_side == "right"))
    return layer, (cx, cy)


def illustration(lang, scale, size):
    """Two hands strike the left button of mouse A against the right button of mouse B, nose to nose.
    Laid out in 96-DPI units inside a panel-sized picture of `size` units."""
    w, h = size
    pixels = scale.size(size)
    # Drawn three times over and shrunk for smooth curves; u is layer pixels per 96-DPI unit.
    over = 3
    u = over * scale.k
    big = Image.new("RGBA", (pixels[0] * over, pixels[1] * over), (0, 0, 0, 0))
    glow = Image.new("RGBA", big.size, (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse((30 * u, 40 * u, (w - 30) * u, 170 * u), fill=(226, 28, 36, 60))
    big.alpha_composite(glow.filter(ImageFilter.GaussianBlur(18 * u)))

    mouse_scale = 1.0  # within the panel
    tilt = 72
    nose = 56 * mouse_scale
    cy = 122
    contact_x = w / 2
    # Rotated clockwise, mouse A's left button faces up; rotated anticlockwise, B's right button does.
    offset_x = nose * math.sin(math.radians(tilt))
    offset_y = nose * math.cos(math.radians(tilt))
    for label, side, angle, cx in (("A", "left", -tilt, contact_x - offset_x - 2),
                                   ("B", "right", tilt, contact_x + offset_x + 2)):
        layer, centre = held_mouse(label, side, u * mouse_scale)
        layer = layer.rotate(angle, resample=Image.BICUBIC, center=centre)
        big.alpha_composite(layer, (int(cx * u - centre[0]), int(cy * u - centre[1])))
    small = big.resize(pixels, Image.LANCZOS)
    p = Painter(small, scale)

    # Impact burst where the two struck buttons meet.
    ix, iy = contact_x, cy - offset_y - 14
    for i in range(12):
        a = math.radians(i * 30 + 15)
        r0, r1 = (9, 22) if i % 2 else (9, 16)
        p.line([(ix + r0 * math.cos(a), iy + r0 * math.sin(a)), (ix + r1 * math.cos(a), iy + r1 * math.sin(a))],
               RED_HI if i % 2 else (255, 220, 120), width=2)
    p.text((ix, iy - 30), "VS", scale.font(COND_BOLD_OBLIQUE, 16), RED_HI, anchor="mm")

    # Badges naming the struck buttons.
    fnt = scale.font(CJK, 13) if lang == "zh" else scale.font(COND_BOLD, 12)
    pad = scale.length(10)
    top, bottom = scale.coord(222), scale.coord(242)
    for text, x in (("A  " + TEXTS[lang]["left_key"], w * 0.25), ("B  " + TEXTS[lang]["right_key"], w * 0.75)):
        box = p.d.textbbox(scale.at((x, 232)), text, font=fnt, anchor="mm")
        p.d.rounded_rectangle((box[0] - pad, top, box[2] + pad, bottom), radius=scale.length(3), fill=(32, 35, 40),
                              outline=RED, width=scale.width(1))
        p.text((x, 232), text, fnt, (236, 238, 242), anchor="mm")
    caption = scale.font(CJK, 13) if lang == "zh" else scale.font(COND_BOLD, 11)
    p.text((w / 2, 272), TEXTS[lang]["blow"], caption, TEXT_DIM, anchor="mm")
    return small


def gauge(img, scale, centre, radius):
    """The dial of the live gauge: its scale only. The program draws the needle, the filled arc,
    the figure and the session's lines over it, from the strokes of the run, around the same
    centre (scaled as a point) with the same radius and arc width (scaled as lengths)."""
    d = ImageDraw.Draw(img)
    cx, cy = scale.edge(centre[0]), scale.edge(centre[1])
    radius = scale.length(radius)
    arc_width = scale.length(6)
    d.arc((cx - radius, cy - radius, cx + radius, cy + radius), 150, 390, fill=(60, 64, 72), width=arc_width)
    # Ticks run from inside the arc's band to its inner edge.
    for i in range(13):
        a = math.radians(150 + i * 20)
        major = i % 3 == 0
        r0 = radius - scale.length(14 if major else 10)
        r1 = radius - arc_width
        d.line([(cx + r0 * math.cos(a), cy + r0 * math.sin(a)), (cx + r1 * math.cos(a), cy + r1 * math.sin(a))],
               fill=STEEL_HI if major else STEEL, width=scale.width(2 if major else 1))


def logo_plate(img, scale):
    """The maker's plate in the top tab."""
    p = Painter(img, scale)
    box = (300, 5, 508, 33)
    p.polygon([(box[0] + 10, box[1]), (box[2] - 10, box[1]), (box[2], box[3]), (box[0], box[3])], fill=(4, 4, 5),
              outline=(90, 96, 106))
    p.hline(box[0] + 11, box[2] - 11, box[1] + 1, (150, 156, 166))
    # Emblem: a red chevron pair.
    ex, ey = box[0] + 24, 19
    p.polygon([(ex - 9, ey - 8), (ex + 1, ey - 8), (ex + 9, ey), (ex + 1, ey + 8), (ex - 9, ey + 8), (ex - 1, ey)],
              fill=RED)
    p.polygon([(ex + 5, ey - 8), (ex + 9, ey - 8), (ex + 17, ey), (ex + 9, ey + 8), (ex + 5, ey + 8), (ex + 13, ey)],
              fill=RED_HI)
    glow_text(img, scale, (box[0] + 118, 19), "SARNEVO", scale.font(SANS_BOLD_OBLIQUE, 19), (244, 246, 250),
              (226, 28, 36), radius=3, anchor="mm")
    p.text((box[2] - 22, 19), "\u00ae", scale.font(SANS, 8), TEXT_DIM, anchor="mm")


def erode(mask):
    """Pixels whose four neighbours are all in the mask. np.roll wraps round the picture, so the
    outline's sides that touch its left and right edges count as inner: they get no rim."""
    return mask & np.roll(mask, 1, 0) & np.roll(mask, -1, 0) & np.roll(mask, 1, 1) & np.roll(mask, -1, 1)


def frame_edges(img, inside, scale):
    """Machined edge along the outline: a steel rim inside the border and a dark line within it,
    each one 96-DPI pixel wide."""
    arr = np.array(img.convert("RGB"))
    band = scale.width(1)
    rings = [inside]
    for _ in range(2 * band):
        rings.append(erode(rings[-1]))
    arr[rings[0] & ~rings[band]] = (118, 124, 134)
    arr[rings[band] & ~rings[2 * band]] = (40, 43, 49)
    return Image.fromarray(arr, "RGB")


def plate_shape(size, scale):
    """A button frame's plate: the slanted quadrilateral one (96-DPI) pixel in from the frame's edges,
    as a mask. Everything outside it is the key."""
    w, h = size
    m = scale.length(1)
    slant = h // 2
    poly = [(slant, m), (w - 1 - m, m), (w - 1 - m - slant, h - 1 - m), (m, h - 1 - m)]
    shape = Image.new("L", size, 0)
    ImageDraw.Draw(shape).polygon(poly, fill=255)
    return poly, shape


def button_frame(size, text, state, text_font, scale):
    """One frame of a skinned button, `size` in pixels: a slanted plate on black (the key), text and a
    hexagon pattern."""
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 255))
    # Plate gradient, hexagon lines, text: grey on dark, bright red on red, darker red, grey again.
    fills = {
        0: ((40, 43, 49), (22, 24, 28), (64, 68, 76), (176, 180, 188)),
        1: ((58, 12, 16), (30, 6, 9), (170, 24, 32), (255, 64, 56)),
        2: ((40, 6, 10), (20, 3, 5), (112, 14, 20), (196, 28, 34)),
        3: ((30, 32, 36), (22, 23, 26), (44, 46, 52), (118, 122, 128)),
    }
    top, bottom, pattern, ink = fills[state]
    poly, shape = plate_shape(size, scale)
    plate = vertical_gradient(size, top, bottom).convert("RGBA")
    plate.alpha_composite(hexagon_pattern(size, scale.free(5), pattern + (255,), scale.width(1)))
    # The plate keeps hard edges: the button's shape follows them exactly.
    img.paste(plate, (0, 0), shape)
    d = ImageDraw.Draw(img)
    line = scale.width(1)
    d.line([poly[0], poly[1]], fill=tuple(min(255, c + 60) for c in top), width=line)
    d.line(poly + [poly[0]], fill=pattern, width=line)
    dy = scale.length(1) if state == 2 else 0
    d.text((w / 2, h / 2 + dy), text, font=text_font, fill=ink, anchor="mm", stroke_width=scale.width(2),
           stroke_fill=(12, 6, 8))
    out = np.array(img.convert("RGB"))
    # Only the key may be pure black: anything drawn that came out black is lifted by one step.
    inside = np.array(shape) > 0
    black = (out == 0).all(axis=2) & inside
    out[black] = (1, 1, 1)
    out[~inside] = 0
    return Image.fromarray(out, "RGB")


def strip(scale, frame, text, text_font, extra_columns=0):
    """The four states of a button side by side, each frame `frame` 96-DPI units scaled as a size."""
    w, h = scale.size(frame)
    img = Image.new("RGB", (w * 4 + extra_columns, h), (0, 0, 0))
    for state in range(4):
        img.paste(button_frame((w, h), text, state, text_font, scale), (state * w, 0))
    check_strip(img, scale, frame, extra_columns)
    return img


def check_strip(img, scale, frame, extra_columns):
    """The program cuts each frame's shape out by its key: the top-left pixel must be the key, pure
    black, and nothing on the plate may be."""
    w, h = scale.size(frame)
    assert img.size == (4 * w + extra_columns, h), (scale.dpi, frame, img.size)
    arr = np.array(img)
    plate = np.array(plate_shape((w, h), scale)[1]) > 0
    for state in range(4):
        frame_pixels = arr[:, state * w:(state + 1) * w]
        assert (frame_pixels[0, 0] == 0).all(), (scale.dpi, frame, state)
        assert not ((frame_pixels == 0).all(axis=2) & plate).any(), (scale.dpi, frame, state)


def exit_font(lang, scale):
    return scale.font(CJK, 18) if lang == "zh" else scale.font(COND_BOLD_OBLIQUE, 17)


def web_font(scale):
    return scale.font(COND_BOLD, 13)


def background(lang, scale):
    t = TEXTS[lang]
    size = scale.size((W, H))
    inside = outline_mask(scale)
    img = vertical_gradient(size, (30, 33, 38), (8, 9, 11)).convert("RGBA")
    img.alpha_composite(hexagon_pattern(size, scale.free(14), (255, 255, 255, 9), scale.width(1)))
    p = Painter(img, scale)

    # Red sweep behind the title.
    sweep = Image.new("RGBA", size, (0, 0, 0, 0))
    Painter(sweep, scale).ellipse((156, 20, 656, 120), (226, 28, 36, 60))
    img.alpha_composite(sweep.filter(ImageFilter.GaussianBlur(scale.free(30))))

    # Tab and shoulders: darker steel with slanted grille slats.
    p.box((248, 0, 561, 37), fill=(24, 26, 30))
    for x0, x1 in ((0, 111), (701, 812)):
        p.box((x0, 24, x1, 37), fill=(24, 26, 30))
        for x in range(x0 + 16, x1 - 8, 9):
            p.polygon([(x, 30), (x + 5, 30), (x + 1, 36), (x - 4, 36)], fill=RED if (x // 9) % 4 == 0 else (58, 62, 70))
    # Red accent line where the body starts.
    p.box((0, 37, 812, 38), fill=RED)
    p.hline(0, 812, 39, (70, 8, 12))
    logo_plate(img, scale)

    # Title and subtitle.
    title_font = scale.font(CJK, 28) if lang == "zh" else scale.font(SANS_BOLD_OBLIQUE, 28)
    glow_text(img, scale, (406, 66), t["title"], title_font, (246, 248, 252), (226, 28, 36), radius=6, anchor="mm")
    p.text((406, 92), t["subtitle"], scale.font(COND_BOLD, 10), RED_HI, anchor="mm")
    p.hline(250, 330, 92, (90, 20, 24))
    p.hline(482, 562, 92, (90, 20, 24))

    # Promotional paragraph.
    para_font = scale.font(CJK, 14) if lang == "zh" else scale.font(SANS, 12)
    for i, line in enumerate(t["paragraph"]):
        p.text((406, 118 + i * 20), line, para_font, TEXT, anchor="mm")

    # Divider.
    p.hline(40, 772, 156, (46, 50, 56))
    p.hline(370, 442, 156, RED)

    # Three panels.
    panel(img, scale, (14, 168, 264, 508), t["panel_left"], lang)
    panel(img, scale, (270, 168, 544, 508), t["panel_centre"], lang)
    panel(img, scale, (550, 168, 798, 508), t["panel_right"], lang)

    img.alpha_composite(illustration(lang, scale, (246, 300)), (scale.edge(16), scale.edge(198)))

    # Centre: numbered steps, the painted key hints and the last step.
    step_font = scale.font(CJK, 14) if lang == "zh" else scale.font(SANS, 12)
    num_font = scale.font(COND_BOLD_OBLIQUE, 22)

    def step(y, number, lines):
        p.polygon([(284, y), (306, y), (300, y + 26), (278, y + 26)], fill=RED)
        p.text((292, y + 13), number, num_font, (250, 250, 250), anchor="mm")
        for i, line in enumerate(lines):
            p.text((314, y + 4 + i * 19), line, step_font, TEXT)

    step(206, t["steps"][0][0], t["steps"][0][1:])
    step(262, t["steps"][1][0], t["steps"][1][1:])
    # The key-hint plate (the live black plate and labels lie exactly over it).
    p.box((277, 332, 536, 387), fill=(0, 0, 0))
    hint_font = scale.font(CJK, 13) if lang == "zh" else scale.font(SANS_BOLD, 12)
    (h1, c1), (h2, c2), (h3, c3) = t["hints"]
    p.text((289, 340), h1, hint_font, c1)
    p.text((427, 340), h2, hint_font, c2)
    p.text((289, 362), h3, hint_font, c3)
    step(404, t["step3"][0], t["step3"][1:])
    # Arrow towards the table.
    p.polygon([(470, 466), (520, 466), (520, 458), (536, 472), (520, 486), (520, 478), (470, 478)], fill=RED)
    p.polygon([(452, 466), (462, 466), (462, 478), (452, 478)], fill=RED_DARK)
    p.polygon([(438, 466), (444, 466), (444, 478), (438, 478)], fill=(70, 8, 12))

    # Right: gauge, column headings over the table, table well and scroll track.
    gauge(img, scale, (674, 256), 44)
    head_font = scale.font(CJK, 13) if lang == "zh" else scale.font(COND_BOLD, 12)
    p.box((553, 322, 760, 344), fill=(36, 8, 12))
    p.hline(553, 760, 344, RED)
    for (x0, width), heading in zip(((553, 71), (624, 73), (697, 65)), t["headings"]):
        # Centred between the column's scaled edges, where the program puts the column.
        centre = (scale.edge(x0) + scale.edge(x0 + width)) / 2
        p.d.text((centre, 333 * scale.k), heading, font=head_font, fill=(240, 240, 244), anchor="mm")
    p.box((624, 325, 624, 341), fill=(90, 24, 28))
    p.box((697, 325, 697, 341), fill=(90, 24, 28))
    p.box((553, 347, 760, 503), fill=(0, 0, 0))
    p.box((552, 346, 761, 504), outline=(46, 50, 56))
    p.box((766, 356, 771, 494), fill=(14, 15, 18), outline=(40, 43, 49))

    # Bottom bar.
    p.box((0, 512, 812, 552), fill=(12, 13, 15))
    p.hline(0, 812, 512, (60, 64, 72))
    p.hline(0, 812, 513, (26, 28, 32))
    p.box((30, 527, 150, 546), fill=(20, 22, 26))
    p.polygon([(18, 527), (26, 527), (22, 546), (14, 546)], fill=RED)
    # The web banner and the exit word, under the buttons that cover them (the exit frame runs past
    # the picture's right edge).
    web = button_frame(scale.size(WEB_FRAME), WEB_ADDRESS, 0, web_font(scale), scale)
    img.paste(web, (scale.edge(289), scale.edge(522)))
    exit_frame = button_frame(scale.size(EXIT_FRAME), t["exit"], 0, exit_font(lang, scale), scale)
    exit_left, exit_top = scale.edge(712), scale.edge(519)
    img.paste(exit_frame.crop((0, 0, size[0] - exit_left, exit_frame.height)), (exit_left, exit_top))
    p.text((560, 533), "\u00a9 Sarnevo", scale.font(SANS, 9), (90, 96, 106), anchor="lm")

    out = np.array(frame_edges(img, inside, scale))
    # Inside the outline no pixel may carry the mask colour, or it would be cut out of the window.
    hit = (out == MASK).all(axis=2) & inside
    out[hit] = (MASK[0], MASK[1], MASK[2] - 1)
    out[~inside] = MASK
    assert out.shape[:2] == (size[1], size[0]), (scale.dpi, out.shape)
    assert (((out == MASK).all(axis=2)) == ~inside).all(), scale.dpi
    return Image.fromarray(out, "RGB")


def icon():
    sizes = [256, 48, 32, 16]
    big = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((8, 8, 248, 248), radius=48, fill=(18, 20, 24), outline=(120, 126, 136), width=6)
    d.rounded_rectangle((20, 20, 236, 236), radius=38, outline=(226, 28, 36), width=6)
    d.polygon([(52, 64), (112, 64), (160, 128), (112, 192), (52, 192), (100, 128)], fill=RED)
    d.polygon([(128, 64), (160, 64), (208, 128), (160, 192), (128, 192), (176, 128)], fill=RED_HI)
    big.save(os.path.join(HERE, "app.ico"), sizes=[(s, s) for s in sizes])


def pictures(scale):
    """The five pictures at one scale, by file name."""
    # The 100 % web strip has always had one black column past its fourth frame, belonging to none;
    # the scaled strips hold exactly four frames.
    web_extra = 1 if scale.unit else 0
    return {
        "Bitmap_Chinese": background("zh", scale),
        "Bitmap_English": background("en", scale),
        "Bitmap_Cancel": strip(scale, EXIT_FRAME, TEXTS["zh"]["exit"], exit_font("zh", scale)),
        "Bitmap_Cancel2": strip(scale, EXIT_FRAME, TEXTS["en"]["exit"], exit_font("en", scale)),
        "Bitmap_WebIcon": strip(scale, WEB_FRAME, WEB_ADDRESS, web_font(scale), extra_columns=web_extra),
    }


def main():
    for name, img in pictures(Scale(96)).items():
        img.save(os.path.join(HERE, name + ".bmp"), "BMP")
    icon()
    for dpi in SCALED_DPIS:
        for name, img in pictures(Scale(dpi)).items():
            img.save(os.path.join(HERE, f"{name}_{dpi}.png"), "PNG", optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
