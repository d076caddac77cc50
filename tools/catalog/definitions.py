"""Builds the JSON definitions of the three DSP-unit tables and the parameter list of a QZ node."""

from parameters import Param, knob, switch
from units import BASS_UNITS, GUITAR_UNITS, STEREO, UTILITIES, Unit, Utility
from older import OLDER_ONLY, OlderUnit

ORDER_BMT = [0, 1, 4, 3, 2]

# The two parameters a unit asks for with "hasBypass" and "hasTap"; they are never in "uiParameters".
BYPASS = switch("bypass", "Bypass", False, items=["ON", "OFF"])
TAP_TEMPO = knob("tapTimeBPM", "Tap Tempo", 30.0, 2000.0, 120.0, remap=False)


def info(uid, name, category, subcategory):
    gui = "EMPTY" if uid == "DIRI_Passthru" else uid
    return {
        "displayName": name,
        "audioGuiObjectNameMinimized": gui if gui == "EMPTY" else gui + "_mini",
        "audioGuiObjectNameMaximized": gui if gui == "EMPTY" else gui + "_maxi",
        "category": category,
        "subcategory": subcategory,
    }


def document(uid, unit_info, defaults, ui, fixme=None):
    text = {
        "nodeType": "dspUnit",
        "CorvaneId": uid,
        "info": unit_info,
        "defaultDspUnitParameters": {key: defaults[key] for key in sorted(defaults)},
        "ui": ui,
    }
    if fixme is not None:
        text["fixme"] = fixme
    return text


def ui_block(has_bypass, has_tap, tap_parameter, params, inputs, outputs, order_bmt=False):
    ui = {}
    if has_bypass is not None:
        ui["hasBypass"] = has_bypass
    if has_tap is not None:
        ui["hasTap"] = has_tap
    if tap_parameter is not None:
        ui["tapParameter"] = tap_parameter
    if order_bmt:
        ui["orderBMT"] = list(ORDER_BMT)
    ui["inputs"] = inputs
    ui["outputs"] = outputs
    ui["uiParameters"] = [p.entry for p in params]
    return ui


def standard_parameters(has_bypass, has_tap):
    """The standard parameters in the order the parameter factory adds them."""
    params = []
    if has_bypass:
        params.append(BYPASS)
    if has_tap:
        params.append(TAP_TEMPO)
    return params


def unit_has_bypass(unit: Unit):
    return unit.subcategory != "amp"


def older_parameters(unit: Unit):
    """The parameter list the older definition of a QZ unit gives (standard first)."""
    older = unit.older
    return standard_parameters(unit_has_bypass(unit), older.has_tap) + unit.params + older.extras


def node_parameters(unit: Unit):
    """Every parameter of a QZ node: its own definition's, then those only its older twin has."""
    fresh = standard_parameters(unit_has_bypass(unit), unit.has_tap is True) + unit.params
    if unit.older is None:
        return fresh
    ids = {p.control_id for p in fresh}
    return fresh + [p for p in older_parameters(unit) if p.control_id not in ids]


def defaults_of(params):
    return {p.control_id: p.default for p in params if p.default is not None}


def qz_definition(unit: Unit):
    bypass = unit_has_bypass(unit)
    return document(unit.uid, info(unit.uid, unit.name, "effect", unit.subcategory), defaults_of(node_parameters(unit)),
                    ui_block(bypass, unit.has_tap, unit.tap_parameter, unit.params, STEREO, STEREO, unit.order_bmt))


def older_twin_definition(unit: Unit):
    older = unit.older
    has_tap = True if older.has_tap else None
    return document(unit.uid, info(unit.uid, unit.name, "effect", older.subcategory),
                    defaults_of(older_parameters(unit)),
                    ui_block(unit_has_bypass(unit), has_tap, older.tap_parameter, unit.params + older.extras, STEREO,
                             STEREO, unit.order_bmt))


def utility_definition(utility: Utility):
    # The empty slot has no defaults at all: its nodes keep the bypass parameter's built-in value.
    return document(utility.uid, info(utility.uid, utility.name, "utility", "utility"), defaults_of(utility.params),
                    ui_block(utility.has_bypass, None, None, utility.params, utility.inputs, utility.outputs))


def older_only_definition(unit: OlderUnit):
    has_tap = unit.tap_parameter is not None
    category = "utility" if unit.subcategory == "utility" else "effect"
    params = standard_parameters(unit.has_bypass, has_tap) + unit.params
    return document(unit.uid, info(unit.uid, unit.name, category, unit.subcategory), defaults_of(params),
                    ui_block(unit.has_bypass, True if has_tap else None, unit.tap_parameter, unit.params, unit.inputs,
                             unit.outputs), unit.fixme)


def tables():
    """The three tables as dictionaries from unit id to definition."""
    guitar = {u.uid: qz_definition(u) for u in GUITAR_UNITS}
    bass = {u.uid: qz_definition(u) for u in BASS_UNITS}
    older = {}
    for utility in UTILITIES:
        guitar[utility.uid] = bass[utility.uid] = older[utility.uid] = utility_definition(utility)
    for unit in GUITAR_UNITS + BASS_UNITS:
        if unit.older is not None:
            if unit.uid in older:
                raise ValueError(f"{unit.uid} twice in the older table")
            older[unit.uid] = older_twin_definition(unit)
    for unit in OLDER_ONLY:
        if unit.uid in older:
            raise ValueError(f"{unit.uid} twice in the older table")
        older[unit.uid] = older_only_definition(unit)
    return guitar, bass, older


def units_by_id():
    return {u.uid: u for u in GUITAR_UNITS + BASS_UNITS}


def passthru_parameters():
    return [BYPASS]


def param_for(params, control_id) -> Param:
    return next(p for p in params if p.control_id == control_id)
