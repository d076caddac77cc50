"""Parameter entries of the DSP-unit definitions.

Each helper returns a Param: the definition entry (as the parameter models read it) and the
default value that goes into the unit's "defaultDspUnitParameters" (None: no default).
"""

from dataclasses import dataclass
from typing import Any, Optional

# Every value taper is paired with its inverse as the display taper, so that the displayed
# number moves linearly with the knob.
INVERSE_TAPER = {
    "t50": "t50",
    "t10": "t10i",
    "t10r": "t10ri",
    "t15": "t15i",
    "t20r": "t20ri",
    "t30": "t30i",
    "t30r": "t30ri",
}


@dataclass(frozen=True)
class Param:
    entry: dict
    default: Any

    @property
    def control_id(self) -> str:
        return self.entry["controlId"]

    @property
    def control_type(self) -> str:
        return self.entry["controlType"]

    def without_default(self) -> "Param":
        return Param(self.entry, None)

    def with_default(self, value) -> "Param":
        return Param(self.entry, value)


def _base(kind, cid, name, display, gui):
    return {
        "controlType": kind,
        "controlId": cid,
        "displayName": name,
        "displayType": display,
        "paramGuiObjectNameMaximized": gui + "_large",
        "paramGuiObjectNameMinimized": gui + "_small",
    }


def knob(cid, name, lo, hi, default, *, units="", taper="t50", shown=(0, 10, "%2.1f"), shown_units=None,
         ticks=None, display="knob", gui="knob", minimized=None, remap=True):
    """A continuous parameter. shown is the display range (remap) and its format."""
    entry = _base("continuous", cid, name, display, gui)
    entry["units"] = units
    entry["min"] = lo
    entry["max"] = hi
    if ticks is not None:
        entry["numTicks"] = ticks
    entry["taper"] = taper
    if remap:
        shown_lo, shown_hi, fmt = shown
        entry["remap"] = {"min": shown_lo, "max": shown_hi, "format": fmt}
        if shown_units is not None:
            entry["remap"]["units"] = shown_units
        entry["remap"]["taper"] = INVERSE_TAPER[taper]
    if minimized is not None:
        mini_lo, mini_hi, mini_fmt = minimized
        entry["remapMinimized"] = {"min": mini_lo, "max": mini_hi, "format": mini_fmt,
                                   "taper": INVERSE_TAPER[taper]}
    if default is not None and not lo <= default <= hi:
        raise ValueError(f"default of {cid} outside its range")
    return Param(entry, default)


def selector(cid, name, items, shown, default, *, minimized=None, gui="selector"):
    """A list parameter: item texts (sent and stored) and their display texts."""
    if len(shown) != len(items):
        raise ValueError(f"{cid}: one display text per item")
    entry = _base("list", cid, name, "multi", gui)
    entry["units"] = ""
    entry["listItems"] = list(items)
    entry["remap"] = {"listItems": list(shown)}
    entry["remapMinimized"] = {"listItems": list(minimized or [s[:3] for s in shown])}
    if default is not None and default not in items:
        raise ValueError(f"default of {cid} is not an item")
    return Param(entry, default)


def switch(cid, name, default, *, items=None, gui="switch"):
    """A listBool parameter (the amplifier holds it as a bool)."""
    entry = _base("listBool", cid, name, "multi", gui)
    if items is not None:
        entry["listItems"] = list(items)
    return Param(entry, default)


def discrete(cid, name, lo, hi, inc, default, *, units=""):
    entry = _base("discrete", cid, name, "knob", "knob")
    entry["units"] = units
    entry["min"] = lo
    entry["max"] = hi
    entry["inc"] = inc
    entry["format"] = "%+0.0f"
    entry["remap"] = {"min": lo, "max": hi, "format": "%+0.0f"}
    return Param(entry, default)


# Knobs that recur across units. Each takes its controlId, label and default.

def level(cid, name, default=0.5, **kw):
    """A 0 to 1 knob shown as 0 to 10."""
    return knob(cid, name, 0.0, 1.0, default, **kw)


def amp_knob(cid, name, default=0.5):
    return level(cid, name, default, gui="amp_knob", minimized=(0, 10, "%0.0f"))


def mix(cid="mix", name="Mix", default=0.35):
    return knob(cid, name, 0.0, 1.0, default, units="%", shown=(0, 100, "%3.0f"), gui="knob_mix")


def db_trim(cid, name, default=0.0, lo=-12.0, hi=12.0, display="knob"):
    return knob(cid, name, lo, hi, default, units="dB", shown=(lo, hi, "%+2.1f"), display=display,
                gui="knob_trim" if display == "knob" else "slider")


def eq_band(cid, name, default=0.0):
    return db_trim(cid, name, default, display="slider-vertical")


def threshold(cid="threshold", name="Threshold", default=-50.0):
    return knob(cid, name, -80.0, 0.0, default, units="dB", taper="t10r", shown=(-80, 0, "%2.0f"))


def rate(cid="rate", name="Rate", default=2.0, lo=0.1, hi=10.0):
    return knob(cid, name, lo, hi, default, units="Hz", taper="t10", shown=(lo, hi, "%2.2f"))


def time_ms(cid="time", name="Time", default=400.0, lo=20.0, hi=2000.0):
    return knob(cid, name, lo, hi, default, units="ms", taper="t30", shown=(lo, hi, "%4.0f"), ticks=971,
                gui="knob_time")


def predelay(default=20.0):
    return knob("predelay", "Pre Delay", 0.0, 200.0, default, units="ms", taper="t30r", shown=(0, 200, "%3.0f"))


def decay(default=0.5):
    return level("decay", "Decay", default, taper="t20r")


def detune(default=8.0):
    return knob("detune", "Detune", -24.0, 24.0, default, units="", shown=(-24, 24, "%+2.0f"), ticks=49)


def lows_highs(lo_default=0.0, hi_default=0.0):
    return [db_trim("lowCut", "Low Cut", lo_default, lo=-24.0, hi=0.0),
            db_trim("highCut", "High Cut", hi_default, lo=-24.0, hi=0.0)]


def maybe(value: Optional[Any], fallback):
    return fallback if value is None else value
