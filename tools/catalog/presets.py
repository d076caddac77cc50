"""Product profiles, empty presets and factory presets of the two QZ families."""

import hashlib
import struct
import uuid

from definitions import BYPASS, TAP_TEMPO, node_parameters, passthru_parameters, units_by_id
from units import (BASS_AMPS, BASS_DELAYS, BASS_MODS, BASS_REVERBS, BASS_STOMPS, BASS_TEMPLATE_AMP, GUITAR_AMPS,
                   GUITAR_DELAYS, GUITAR_MODS, GUITAR_REVERBS, GUITAR_STOMPS, GUITAR_TEMPLATE_AMP)

PASSTHRU = "DIRI_Passthru"
NONE_ITEM = {"CorvaneId": PASSTHRU, "menuName18Max": "NONE"}

# Our own namespace for the preset ids, so that regenerating gives the same ids.
PRESET_ID_NAMESPACE = uuid.UUID("5f0c8a3e-2b7d-4c1e-9a46-7d3e1b2c9f80")
EMPTY_PRESET_ID = str(uuid.uuid5(PRESET_ID_NAMESPACE, "empty"))
EMPTY_TIMESTAMP = 1510855005
EMPTY_NAME = "EMPTY" + " " * 11


class Family:
    def __init__(self, key, word, chain, categories, amps, template_amp, words, count):
        self.key = key              # "product_id" and folder name
        self.word = word            # "productFamily" of the profile
        self.chain = chain          # node ids in chain order
        self.categories = categories  # (categoryName, menuName18Max, units) per effect category
        self.amps = amps
        self.template_amp = template_amp
        self.words = words
        self.count = count


def items(units):
    return [NONE_ITEM] + [{"CorvaneId": u.uid, "menuName18Max": u.label} for u in units]


def offered(units):
    return [u for u in units if u.label is not None]


BASS_ENVELOPE = [u for u in BASS_STOMPS if u.uid == "DIRI_BassEnvelopeFilter"]
BASS_EQ = [u for u in BASS_STOMPS if u.uid == "DIRI_BassFiveBandEQ"]

GUITAR = Family(
    "kestrin-qz", "kestrin", ["stomp", "mod", "amp", "delay", "reverb"],
    [("stomp", "STOMP", GUITAR_STOMPS), ("mod", "MOD", GUITAR_MODS), ("delay", "DELAY", GUITAR_DELAYS),
     ("reverb", "RVRB", GUITAR_REVERBS)],
    offered(GUITAR_AMPS), GUITAR_TEMPLATE_AMP,
    (["BRIGHT", "WARM", "HEAVY", "SMOOTH", "DIRTY", "GLASSY", "ROUGH", "SILKY", "ANGRY", "DREAMY"],
     ["CLEAN", "CRUNCH", "LEAD", "RHYTHM", "CHORDS", "SOLO", "RIFF", "TONE", "DRIVE", "ECHOES"]),
    100)

BASS = Family(
    "dovra-qz", "dovra", ["stomp", "mod", "amp", "eq", "delay"],
    [("stomp", "STOMP", [u for u in BASS_STOMPS if u not in BASS_ENVELOPE]),
     ("mod", "MOD", BASS_MODS + BASS_ENVELOPE), ("delay", "DELAY", BASS_DELAYS + BASS_REVERBS),
     ("eq", "EQ", BASS_EQ)],
    offered(BASS_AMPS), BASS_TEMPLATE_AMP,
    (["DEEP", "ROUND", "PUNCHY", "FAT", "GROWLY", "WARM", "TIGHT", "BOOMY", "DIRTY", "SMOOTH"],
     ["GROOVE", "PICK", "FINGERS", "SLAP", "DUB", "THUMP", "LOWS", "PULSE", "WALK", "ROCK"]),
    86)

FAMILIES = [GUITAR, BASS]


def profile(family):
    return {
        "productFamily": family.word,
        "effectCategories": [{"categoryName": name, "menuName18Max": label, "dspUnits": items(offered(units))}
                             for name, label, units in family.categories],
        "amp": {"dspUnits": [{"CorvaneId": u.uid, "menuName18Max": u.label} for u in family.amps]},
    }


def connections(chain):
    ids = ["preset"] + chain + ["preset"]
    result = []
    for source, sink in zip(ids, ids[1:]):
        for channel in (0, 1):
            result.append({"input": {"index": channel, "nodeId": source},
                           "output": {"index": channel, "nodeId": sink}})
    return result


def node(unit_id, node_id, values):
    return {"CorvaneId": unit_id, "dspUnitParameters": values, "nodeId": node_id, "nodeType": "dspUnit"}


def preset_document(info, nodes, chain):
    return {
        "audioGraph": {"connections": connections(chain), "nodes": nodes},
        "info": info,
        "nodeId": "preset",
        "nodeType": "preset",
        "numInputs": 2,
        "numOutputs": 2,
        "version": "1.1",
    }


def empty_preset(family):
    amp_values = {"volume": 0.0, "gatePreset": "off", "gateDetectorPosition": "jack", "cabsimType": "none",
                  "gain": 0.5, "treb": 0.5, "mid": 0.5, "bass": 0.5}
    if family is BASS:
        amp_values["gain"] = 0.75
        amp_values["compressorPreset"] = "Off"
    nodes = [node(family.template_amp if nid == "amp" else PASSTHRU, nid, amp_values if nid == "amp" else {})
             for nid in family.chain]
    info = {"author": "", "created_at": 0, "displayName": EMPTY_NAME, "is_factory_default": True,
            "preset_id": EMPTY_PRESET_ID, "product_id": family.key, "source_id": "",
            "timestamp": EMPTY_TIMESTAMP}
    return preset_document(info, nodes, family.chain)


# --- factory presets -------------------------------------------------------------------------

def fraction(*key):
    """A stable pseudo-random number in [0, 1) for a key (no dependence on Python's random)."""
    digest = hashlib.sha256("/".join(str(k) for k in key).encode()).digest()
    return int.from_bytes(digest[:8], "big") / 2.0 ** 64


def pick(sequence, *key):
    return sequence[int(fraction(*key) * len(sequence))]


def as_float32(value):
    """The value as the amplifier stores it: the nearest float, widened back to double."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def continuous_value(param, key):
    """A value near the unit's default, on a grid of twentieths of the range."""
    lo, hi = param.entry["min"], param.entry["max"]
    centre = (param.default - lo) / (hi - lo) if param.default is not None else 0.5
    offset = (int(fraction(*key) * 9) - 4) / 20.0
    step = round(min(max(centre + offset, 0.0), 1.0) * 20) / 20.0
    return as_float32(lo + (hi - lo) * step)


def value_for(param, key, bpm, tap_parameter):
    entry = param.entry
    kind = entry["controlType"]
    if param is BYPASS:
        return fraction(*key) < 0.1
    if param is TAP_TEMPO:
        return as_float32(float(bpm))
    if kind == "continuous":
        if entry["controlId"] == tap_parameter and entry.get("units") == "ms":
            return as_float32(min(max(60000.0 / bpm, entry["min"]), entry["max"]))
        return continuous_value(param, key)
    if kind == "list":
        if param.default is not None and fraction(*key, "keep") < 0.6:
            return param.default
        return pick(entry["listItems"], *key)
    if kind == "listBool":
        return fraction(*key) < 0.5
    raise ValueError(f"no factory value for {kind}")


def preset_name(family, number):
    adjectives, nouns = family.words
    a, b = number % 10, number // 10
    first, second = adjectives[a], nouns[(a + b) % 10]
    if family is BASS and number == 19:
        return first.ljust(8) + second  # the one shorter name: its second line is not padded
    return first.ljust(8) + second.ljust(8)


def slot_units(family, node_id):
    if node_id == "amp":
        return [u.uid for u in family.amps]
    category = next(units for name, _, units in family.categories if name == node_id)
    return [u.uid for u in offered(category)]


def factory_preset(family, number):
    units = units_by_id()
    bpm = 70 + int(fraction(family.key, number, "bpm") * 91)
    nodes = []
    for node_id in family.chain:
        choices = slot_units(family, node_id)
        empty = node_id != "amp" and fraction(family.key, number, node_id, "empty") < 0.15
        unit_id = PASSTHRU if empty else pick(choices, family.key, number, node_id)
        if unit_id == PASSTHRU:
            params = passthru_parameters()
            tap = None
        else:
            params = node_parameters(units[unit_id])
            tap = units[unit_id].tap_parameter
        values = {p.control_id: value_for(p, (family.key, number, node_id, p.control_id), bpm, tap)
                  for p in params}
        if unit_id == PASSTHRU:
            values["bypass"] = False
        nodes.append(node(unit_id, node_id, {k: values[k] for k in sorted(values)}))
    # The order of the node objects is not the chain order; the connections give it.
    nodes.sort(key=lambda n: fraction(family.key, number, "order", n["nodeId"]))
    timestamp = 1546300800 + number * 3600
    info = {"author": "Factory", "created_at": timestamp, "displayName": preset_name(family, number),
            "is_factory_default": True, "preset_id": str(uuid.uuid5(PRESET_ID_NAMESPACE, f"{family.key}/{number}")),
            "product_id": family.key, "source_id": "", "timestamp": timestamp}
    if not (family is BASS and number in (40, 71)):
        info["bpm"] = bpm
    return preset_document({k: info[k] for k in sorted(info)}, nodes, family.chain)


def factory_presets(family):
    return [factory_preset(family, number) for number in range(family.count)]
