#!/usr/bin/env python3
"""Writes the modules JSON: the look of every amplifier and effect of both QZ families.

Usage: generate.py [--output FILE]   (default: resources/looks/DIRI_extender.json of this repository)

The looks are derived from the unit tables of tools/catalog, so a new unit gets a look here. The
output is committed; the ui-assets test runs this script and compares the result byte for byte.
Before writing, every look is checked the way the effect picture will lay it out: its knob strip
exists, its knob arrangements take the unit's parameter count without the one-row fallback, and
every knob of the detail picture lies inside the picture, clear of lamp, pad and banner; and the
way the detail view places it at the window's minimum size: inside the page with its cables, a
right-aligned face running to the right edge with room below, every knob, lamp and pad still on
the scaled picture.
"""

import argparse
import json
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean when the tests run the generator

REPOSITORY = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPOSITORY / "tools" / "catalog"))

from units import (BASS_AMPS, BASS_UNITS, GUITAR_AMPS, GUITAR_UNITS, UTILITIES)  # noqa: E402

# Picture sizes in pixels (density 2); tools/images draws them at exactly these sizes.
FACE_DETAIL = (1272, 1064)
# A right-aligned face runs to the page's right edge: it is drawn lower, so that it leaves room below.
WIDE_FACE_DETAIL = (1272, 800)
CASE_DETAIL = (640, 1040)
INDICATOR_SIZE = (48, 48)
STOMP_SIZE = (200, 200)
CABLE_WIDTH = 96

# The detail view at the window's minimum size (1280 x 768, less the side panel's 428 and the menu
# and header bars' 20 and 76), and where it places pictures: below the captions, 100 in from the
# sides; a right-aligned picture from (100, 150).
DETAIL_PAGE = (1280 - 428, 768 - 20 - 76)
PICTURE_LEFT, PICTURE_TOP = 100, 150
CABLE_OVERLAP = 5

# The film strips tools/images draws: style -> size classes.
STRIPS = {
    "barrel": ["small"], "british_gold": ["medium"], "british_silver": ["medium"], "chickenhead": ["medium"],
    "chickenhead_ivory": ["medium"], "fluted": ["medium", "large"], "pointer": ["small"],
    "radio_angle_ivory": ["medium"], "radio_top_dark": ["small"], "radio_top_ivory": ["small"],
    "skirted": ["small"], "skirted_front": ["small"], "TapeEcho": ["small"],
}
# Legend kinds and the size classes drawn for them at density 2.
LEGENDS = {"numbers": ["small", "medium"], "dotwhite": ["small", "medium"], "ticks": ["small", "medium"],
           "dotblack": ["small", "medium"], "zeroten": ["small", "medium"]}

SIZE_CLASS = {"small": 0, "medium": 1, "large": 2}
KNOB_DIAMETER = {0: 72, 1: 96, 2: 130}
KNOB_CAPTION = {0: 24, 1: 24, 2: 26}

KNOB_LAYOUTS = {
    "noItems": {}, "oneRow": {"rows": 1}, "oneRowOfTwo": {"rows": 1, "max": 2},
    "oneRowOfThree": {"rows": 1, "max": 3}, "twoAndTwo": {"rows": 2, "max": 2},
    "threePerRow": {"max": 3},
}

DEFAULTS = {
    "background": "",
    "isCorvane": False,
    "detailAlignment": "center",
    "indicator": {"type": ""},
    "knobs": {"type": "barrel", "size": "small", "legend": "", "x": 0, "y": 0, "spacing": 0, "labelInset": 0,
              "showInSignalChain": True, "layouts": ["oneRow"], "labelColor": "#ffffff",
              "labelPosition": "bottom"},
    "silkscreen": {"asset": ""},
}

AMP_STYLES = ["british_gold", "chickenhead", "british_silver", "radio_angle_ivory", "chickenhead_ivory", "fluted"]
AMP_LEGENDS = ["numbers", "", "ticks", "", "dotwhite", "zeroten"]
EFFECT_STYLES = ["radio_top_dark", "skirted", "pointer", "barrel", "skirted_front", "radio_top_ivory"]
EFFECT_LEGENDS = ["dotwhite", "", "ticks", "", "dotblack", "numbers"]
STOMPS = ["pad", "corvane_generic", "3rdparty"]
# Our own amplifier designs, drawn with the house face (another knob area and value font).
HOUSE_AMPS = {"DIRI_StudioClean", "DIRI_ModernStack", "DIRI_BassStudio", "DIRI_BassModernHiFi"}
RIGHT_ALIGNED = {"DIRI_HighGain", "DIRI_DoomStack", "DIRI_BassBigCab", "DIRI_BassRockStack"}
LARGE_KNOB_EFFECTS = {"DIRI_CleanBoost", "DIRI_BassBoost"}
TAPE_ECHO_STYLE = {"DIRI_TapeEcho", "DIRI_BassTapeEcho"}

PLACEHOLDER_AMP = "DIRI_PlaceholderAmp"
PLACEHOLDER_EFFECT = "DIRI_PlaceholderEffect"


def face_name(uid):
    return uid[len("DIRI_"):].lower()


def amp_look(uid, index, count):
    style = AMP_STYLES[index % len(AMP_STYLES)]
    look = {
        "background": face_name(uid),
        "indicator": {"type": "jewel", "x": 605, "y": 120},
        "knobs": {"type": style, "size": "medium", "legend": AMP_LEGENDS[index % len(AMP_LEGENDS)],
                  "x": 38, "y": 70, "spacing": 20, "layouts": ["oneRow"], "labelColor": "#f2e8d5"},
    }
    if uid in HOUSE_AMPS:
        look["isCorvane"] = True
        look["knobs"]["labelColor"] = "#ffffff"
    if uid in RIGHT_ALIGNED:
        look["detailAlignment"] = "right"
    if count < 5:
        look["knobs"]["spacing"] = 40
    return look


def effect_look(uid, index, count):
    size = "large" if uid in LARGE_KNOB_EFFECTS else "small"
    style = "fluted" if size == "large" else EFFECT_STYLES[index % len(EFFECT_STYLES)]
    legend = "" if size == "large" else EFFECT_LEGENDS[index % len(EFFECT_LEGENDS)]
    if uid in TAPE_ECHO_STYLE:
        style = "TapeEcho"
    layouts = ["oneRowOfTwo"] if size == "large" else ["oneRowOfThree", "twoAndTwo", "threePerRow"]
    look = {
        "background": "case_" + face_name(uid),
        "indicator": {"type": "3rdparty" if index % 3 == 2 else "jewel", "x": 148, "y": 306},
        "stomp": {"type": STOMPS[index % len(STOMPS)], "x": 110, "y": 340},
        "knobs": {"type": style, "size": size, "legend": legend, "x": 28, "y": 60, "spacing": 16,
                  "layouts": layouts, "labelColor": "#ffffff" if index % 2 == 0 else "#1c1c1c"},
    }
    if index % 4 != 3:
        look["banner"] = {"type": "name", "x": 20, "y": 16, "width": 280, "height": 36}
    if index % 5 == 1:
        look["thumbnail"] = "case_" + face_name(uid)
    return look


# -------------------------------------------------------------------------------------------
# The checks: the same arithmetic as the effect picture's knob layout, at scale 1 of the detail
# picture (so one layout point is two pixels).

def capacity(layout):
    rows, most = layout.get("rows", -1), layout.get("max", -1)
    return -1 if rows == -1 or most == -1 else rows * most


def layout_for(names, count):
    for name in names:
        cap = capacity(KNOB_LAYOUTS[name])
        if cap < 0 or cap >= count:
            return KNOB_LAYOUTS[name]
    return None


def knob_rectangles(look, count, is_amp):
    """The detail picture's knob rectangles (x, y, width, height) in pixels."""
    knobs = dict(DEFAULTS["knobs"], **look["knobs"])
    size = SIZE_CLASS[knobs["size"]]
    house = look.get("isCorvane", False)
    area = [2 * v for v in ((40, 18, 240, 216) if house else (28, 14, 264, 238))]
    width = round(KNOB_DIAMETER[size] * 2)
    height = math.ceil(KNOB_CAPTION[size] * 2) - knobs["labelInset"] + width
    if knobs["x"] != 0 or knobs["y"] != 0:
        area[0], area[1] = 2 * knobs["x"], 2 * knobs["y"]
    spacing = 2 * knobs["spacing"]
    chosen = layout_for(knobs["layouts"], count)
    if chosen is None:
        raise ValueError(f"no knob layout for {count} knobs")
    rows, most = chosen.get("rows", -1), chosen.get("max", -1)
    if rows == -1:
        rows = math.ceil(count / most)
    elif most == -1:
        most = math.ceil(count / rows)
    if is_amp:
        area[2] = (most - 1) * spacing + width * most
        if rows == 1:
            area[3] = height
    spacing = math.ceil(spacing)
    rectangles = []
    top = math.ceil((area[3] - height * math.ceil(count / most)) / 2)
    for row in range(rows):
        n = min(most, count - row * most)
        if n <= 0:
            break
        left = math.floor((area[2] - (spacing * (n - 1) + n * width)) / 2)
        for k in range(n):
            rectangles.append((area[0] + left + (spacing + width) * k, area[1] + top + row * height, width, height))
    return rectangles


def detail_size(look, is_amp):
    if not is_amp:
        return CASE_DETAIL
    return WIDE_FACE_DETAIL if look.get("detailAlignment") == "right" else FACE_DETAIL


def aligned_picture(right, iw, ih, page):
    """The alignment's own placement: the detail view's first choice."""
    width, height = page
    if right:
        scale = max(0, width - PICTURE_LEFT) / iw
        return (PICTURE_LEFT, PICTURE_TOP, int(iw * scale), int(ih * scale))
    area = (PICTURE_LEFT, PICTURE_TOP, max(0, width - 2 * PICTURE_LEFT), max(0, height - 2 * PICTURE_TOP))
    scale = min(area[2] / iw, area[3] / ih)
    fitted_w, fitted_h = int(iw * scale), int(ih * scale)
    half_w, half_h = (iw + 1) // 2, (ih + 1) // 2
    if fitted_w < half_w:
        return ((width - half_w) // 2, max(area[1], (height - half_h) // 2), half_w, half_h)
    if fitted_w > iw or fitted_h > ih:
        return ((width - iw) // 2, (height - ih) // 2, iw, ih)
    return (area[0] + (area[2] - fitted_w) // 2, area[1] + (area[3] - fitted_h) // 2, fitted_w, fitted_h)


def contains(outer, inner):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def detail_placement(look, is_amp, page=DETAIL_PAGE):
    """Where the detail view puts the picture, and whether that is the alignment's own placement."""
    iw, ih = detail_size(look, is_amp)
    right = look.get("detailAlignment") == "right"
    room_left = PICTURE_LEFT if right else 0
    room = (room_left, PICTURE_TOP, max(0, page[0] - room_left), max(0, page[1] - PICTURE_TOP))
    reach = 0 if is_amp or right else CABLE_WIDTH - CABLE_OVERLAP
    placed = aligned_picture(right, iw, ih, page)
    placed_reach = math.ceil(reach * placed[2] / iw)
    if contains(room, (placed[0] - placed_reach, placed[1], placed[2] + 2 * placed_reach, placed[3])):
        return placed, True
    scale = min(room[2] / (iw + 2 * reach), room[3] / ih)
    w, h = int(iw * scale), int(ih * scale)
    if right:
        return (PICTURE_LEFT, PICTURE_TOP, w, h), False
    return ((page[0] - w) // 2, PICTURE_TOP + (room[3] - h) // 2, w, h), False


def check_detail_fit(uid, look, count, is_amp):
    picture, aligned = detail_placement(look, is_amp)
    iw, ih = detail_size(look, is_amp)
    if look.get("detailAlignment") == "right" and not aligned:
        raise ValueError(f"{uid}: a right-aligned picture of {iw} x {ih} leaves no room below it on a "
                         f"{DETAIL_PAGE[0]} x {DETAIL_PAGE[1]} detail page")
    scale = min(picture[2] / iw, picture[3] / ih)
    boxes = [("knob", r) for r in knob_rectangles(look, count, is_amp)]
    if look.get("indicator", {}).get("type"):
        boxes.append(("lamp", (2 * look["indicator"]["x"], 2 * look["indicator"]["y"]) + INDICATOR_SIZE))
    if "stomp" in look:
        boxes.append(("pad", (2 * look["stomp"]["x"], 2 * look["stomp"]["y"]) + STOMP_SIZE))
    for name, (x, y, w, h) in boxes:
        # The picture rounds outwards: left and top down, the far edges up.
        scaled = (math.floor(x * scale), math.floor(y * scale),
                  math.ceil((x + w) * scale) - math.floor(x * scale), math.ceil((y + h) * scale) - math.floor(y * scale))
        if not contains((0, 0, picture[2], picture[3]), scaled):
            raise ValueError(f"{uid}: {name} {scaled} off the detail picture {picture[2]} x {picture[3]}")


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_look(uid, look, count, is_amp):
    knobs = dict(DEFAULTS["knobs"], **look["knobs"])
    if knobs["size"] not in STRIPS.get(knobs["type"], []):
        raise ValueError(f"{uid}: no film strip {knobs['type']} {knobs['size']}")
    if knobs["legend"] and knobs["size"] not in LEGENDS.get(knobs["legend"], []):
        raise ValueError(f"{uid}: no legend {knobs['legend']} {knobs['size']}")
    picture = (0, 0) + detail_size(look, is_amp)
    obstacles = []
    if look.get("indicator", {}).get("type"):
        obstacles.append(("lamp", (2 * look["indicator"]["x"], 2 * look["indicator"]["y"]) + INDICATOR_SIZE))
    if "stomp" in look:
        obstacles.append(("pad", (2 * look["stomp"]["x"], 2 * look["stomp"]["y"]) + STOMP_SIZE))
    if "banner" in look:
        banner = look["banner"]
        obstacles.append(("banner", tuple(2 * banner[k] for k in ("x", "y", "width", "height"))))
    for name, box in obstacles:
        if box[0] < 0 or box[1] < 0 or box[0] + box[2] > picture[2] or box[1] + box[3] > picture[3]:
            raise ValueError(f"{uid}: {name} {box} outside the picture")
    for rectangle in knob_rectangles(look, count, is_amp):
        x, y, w, h = rectangle
        if x < 0 or y < 0 or x + w > picture[2] or y + h > picture[3]:
            raise ValueError(f"{uid}: knob {rectangle} outside the picture {picture[2]} x {picture[3]}")
        for name, box in obstacles:
            if overlaps(rectangle, box):
                raise ValueError(f"{uid}: knob {rectangle} overlaps the {name} {box}")
    check_detail_fit(uid, look, count, is_amp)


def family_looks(units, amps, family):
    looks = {"family": family}
    amp_ids = {a.uid for a in amps}
    amp_index = effect_index = 0
    for unit in units:
        count = len(unit.params)
        if unit.uid in amp_ids:
            look = amp_look(unit.uid, amp_index, count)
            amp_index += 1
        else:
            look = effect_look(unit.uid, effect_index, count)
            effect_index += 1
        check_look(unit.uid, look, count, unit.uid in amp_ids)
        looks[unit.uid] = look
    return looks


def document():
    guitar = family_looks(GUITAR_UNITS, GUITAR_AMPS, "kestrin-qz")
    placeholder_amp = amp_look(PLACEHOLDER_AMP, 0, 5)
    placeholder_amp["knobs"]["legend"] = ""
    check_look(PLACEHOLDER_AMP, placeholder_amp, 5, True)
    guitar[PLACEHOLDER_AMP] = placeholder_amp
    placeholder_effect = effect_look(PLACEHOLDER_EFFECT, 0, 5)
    check_look(PLACEHOLDER_EFFECT, placeholder_effect, 5, False)
    guitar[PLACEHOLDER_EFFECT] = placeholder_effect
    for utility in UTILITIES:
        guitar[utility.uid] = {}  # never drawn: the empty slot and the units no slot holds
    bass = family_looks(BASS_UNITS, BASS_AMPS, "dovra-qz")
    return {
        "defaultKnobLayouts": KNOB_LAYOUTS,
        "defaults": DEFAULTS,
        "modules": {key: guitar[key] for key in sorted(guitar)},
        "modules_override": [{key: bass[key] for key in sorted(bass)}],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=Path, default=REPOSITORY / "resources" / "looks" / "DIRI_extender.json")
    arguments = parser.parse_args()
    try:
        text = json.dumps(document(), indent=1, ensure_ascii=False) + "\n"
    except ValueError as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 1
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    arguments.output.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
