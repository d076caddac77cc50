"""Rules the generated catalog must keep. Any broken rule stops the generator."""

import json
from collections import Counter

from parameters import INVERSE_TAPER

UTILITY_IDS = {"DIRI_Passthru", "DU_StereoAdder", "DU_StereoMixer", "Default", "Fanout2", "PassthruMono",
               "PassthruStereo", "Sum2"}
QZ_VALUE_TAPERS = {"t50", "t10", "t10r", "t20r", "t30", "t30r"}
NAME_CHARACTERS = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789")
ENTRY_KEYS = ["controlType", "controlId", "displayName", "displayType", "paramGuiObjectNameMaximized",
              "paramGuiObjectNameMinimized"]


class CatalogError(Exception):
    pass


def require(condition, message):
    if not condition:
        raise CatalogError(message)


def subcategories(table):
    return Counter(d["info"]["subcategory"] for d in table.values())


def entries(table):
    return [e for d in table.values() for e in d["ui"]["uiParameters"]]


def check_entry(uid, entry, qz):
    for key in ENTRY_KEYS:
        require(isinstance(entry.get(key), str), f"{uid}: entry without {key}")
    kind = entry["controlType"]
    require(kind in ("continuous", "discrete", "list", "listBool"), f"{uid}: unknown kind {kind}")
    if kind in ("continuous", "discrete"):
        require(entry["min"] < entry["max"], f"{uid} {entry['controlId']}: empty range")
    if kind == "discrete":
        require(entry.get("inc", 0) >= 1, f"{uid}: discrete entry without a step")
    if kind == "continuous" and "remap" in entry:
        taper = entry.get("taper", "t50")
        require(entry["remap"].get("taper", "t50") == INVERSE_TAPER[taper],
                f"{uid} {entry['controlId']}: display taper is not the inverse of {taper}")
        if qz:
            require(taper in QZ_VALUE_TAPERS, f"{uid}: taper {taper} not used by the QZ line")
    if kind == "list":
        items = entry["listItems"]
        require(len(items) >= 2, f"{uid}: a list needs two items")
        require(len(entry["remap"]["listItems"]) == len(items), f"{uid}: one display text per item")
        require(len(entry["remapMinimized"]["listItems"]) == len(items), f"{uid}: one short text per item")
    if qz:
        require("format" not in entry and "inc" not in entry, f"{uid}: QZ entries carry no format or inc")
        if kind == "listBool":
            require("remap" not in entry and "remapMinimized" not in entry, f"{uid}: listBool with a remap")


def check_definitions(table, qz):
    for uid, d in table.items():
        require(d["CorvaneId"] == uid and d["nodeType"] == "dspUnit", f"{uid}: id or node type")
        params = d["ui"]["uiParameters"]
        ids = [e["controlId"] for e in params]
        require(len(ids) == len(set(ids)), f"{uid}: repeated controlId")
        for entry in params:
            check_entry(uid, entry, qz)
        ui = d["ui"]
        if "hasTap" in ui or "tapParameter" in ui:
            require(ui.get("tapParameter") in ids, f"{uid}: tap target is not a parameter")
        if qz:
            require(len(params) <= 6, f"{uid}: more than six parameters")
        else:
            require(len(params) <= 23, f"{uid}: more than 23 parameters")
            require(("hasTap" in ui) == ("tapParameter" in ui), f"{uid}: older hasTap without tapParameter")
            require(ui.get("hasTap", True) is True, f"{uid}: older hasTap false")


def check_qz_table(name, table, counts, kinds, defaults):
    require(len(table) == sum(counts.values()), f"{name}: {len(table)} definitions")
    require(subcategories(table) == Counter(counts), f"{name}: subcategories {subcategories(table)}")
    require(UTILITY_IDS <= set(table), f"{name}: utility ids")
    for uid, d in table.items():
        ui, sub = d["ui"], d["info"]["subcategory"]
        if sub == "amp":
            require(ui.get("hasBypass") is False, f"{uid}: amplifiers have no bypass")
        elif sub != "utility":
            require(ui.get("hasBypass") is True, f"{uid}: effects have a bypass")
    no_bypass = [uid for uid, d in table.items() if "hasBypass" not in d["ui"]]
    require(sorted(no_bypass) == sorted(UTILITY_IDS - {"DIRI_Passthru"}), f"{name}: hasBypass absent on {no_bypass}")
    taps = [d["ui"]["hasTap"] for d in table.values() if "hasTap" in d["ui"]]
    require(Counter(taps) == Counter({True: 3, False: 2}), f"{name}: hasTap {taps}")
    require(sum("tapParameter" in d["ui"] for d in table.values()) == 8, f"{name}: tapParameter count")
    require(Counter(e["controlType"] for e in entries(table)) == Counter(kinds),
            f"{name}: kinds {Counter(e['controlType'] for e in entries(table))}")
    total = unclaimed = 0
    for uid, d in table.items():
        own = {e["controlId"] for e in d["ui"]["uiParameters"]}
        values = d["defaultDspUnitParameters"]
        total += len(values)
        unclaimed += len(set(values) - own)
        missing = own - set(values)
        require(not missing or uid == "Default", f"{uid}: no default for {missing}")
        require(uid != "Default" or missing == own, "Default: its parameters have no defaults")
    require((total, unclaimed) == defaults, f"{name}: defaults {total}, {unclaimed} without an entry")


def check_utilities(table):
    passthru = table["DIRI_Passthru"]
    require(passthru["info"] == {"displayName": "EMPTY", "audioGuiObjectNameMinimized": "EMPTY",
                                 "audioGuiObjectNameMaximized": "EMPTY", "category": "utility",
                                 "subcategory": "utility"}, "DIRI_Passthru info")
    ui = passthru["ui"]
    require(ui["hasBypass"] is True and ui["uiParameters"] == [] and passthru["defaultDspUnitParameters"] == {},
            "DIRI_Passthru parameters")
    require([p["displayName"] for p in ui["inputs"]] == ["Left", "Right"] == [p["displayName"] for p in ui["outputs"]],
            "DIRI_Passthru ports")
    default = table["Default"]
    require(default["info"]["displayName"] == "unknown", "Default name")
    require(default["ui"]["inputs"] == [] and default["ui"]["outputs"] == [] and "hasBypass" not in default["ui"],
            "Default ports and bypass")
    require([e["controlId"] for e in default["ui"]["uiParameters"]]
            == ["bypass", "bypassType", "clipState", "tapTime", "muteInput", "muteOutput"], "Default parameters")


def check_tables(guitar, bass, older):
    check_definitions(guitar, True)
    check_definitions(bass, True)
    check_definitions(older, False)
    check_qz_table("guitar", guitar, {"amp": 20, "stomp": 11, "mod": 7, "delay": 3, "reverb": 5, "utility": 8},
                   {"continuous": 184, "list": 5, "listBool": 4}, (367, 180))
    check_qz_table("bass", bass, {"amp": 18, "stomp": 10, "mod": 6, "delay": 3, "reverb": 2, "utility": 8},
                   {"continuous": 159, "list": 7, "listBool": 4}, (328, 164))
    check_utilities(guitar)
    check_utilities(bass)
    require(len(older) == 157, f"older: {len(older)} definitions")
    named = {"amp": 61, "reverb": 19, "filter": 16, "delay": 12, "distortion": 12, "mod": 13, "stomp": 6,
             "pitch": 3, "dynamics": 2, "utility": 11}
    found = subcategories(older)
    require(all(found[k] == v for k, v in named.items()), f"older: subcategories {found}")
    require(sum(v for k, v in found.items() if k not in named) == 2, "older: two with other subcategories")
    require(set(guitar) <= set(older), "every guitar id is in the older table")
    require(len(set(bass) & set(older)) == 46, "46 bass ids are in the older table")
    taps = [uid for uid, d in older.items() if "hasTap" in d["ui"]]
    require(len(taps) == 26, f"older: {len(taps)} with hasTap")
    kinds = Counter(e["controlType"] for e in entries(guitar) + entries(bass) + entries(older))
    require(kinds["discrete"] == 1 and Counter(e["controlType"] for e in entries(older))["discrete"] == 1,
            "exactly one discrete entry, in the older table")
    require(sum("fixme" in d for d in older.values()) == 4, "four older texts carry fixme")
    require(max(len(d["ui"]["uiParameters"]) for d in older.values()) == 23, "older units have up to 23")


def item_texts(definition, control_id, older):
    """The item texts of a list parameter of a QZ unit, its own or merged from the older twin."""
    for d in (definition, older.get(definition["CorvaneId"], {})):
        for e in d.get("ui", {}).get("uiParameters", []):
            if e["controlId"] == control_id:
                return e["listItems"]
    return []


def check_profile(profile, table, categories, amps):
    found = [(c["categoryName"], c["menuName18Max"], len(c["dspUnits"])) for c in profile["effectCategories"]]
    require(found == categories, f"profile categories {found}")
    require(len(profile["amp"]["dspUnits"]) == amps, "profile amplifier count")
    for c in profile["effectCategories"]:
        require(c["dspUnits"][0] == {"CorvaneId": "DIRI_Passthru", "menuName18Max": "NONE"},
                f"{c['categoryName']} starts with the empty slot")
        require(2 <= len(c["menuName18Max"]) <= 5, "category label length")
    for item in [i for c in profile["effectCategories"] for i in c["dspUnits"]] + profile["amp"]["dspUnits"]:
        require(item["CorvaneId"] in table, f"profile unit {item['CorvaneId']} has no definition")
        require(4 <= len(item["menuName18Max"]) <= 11, f"label {item['menuName18Max']}")
    for item in profile["amp"]["dspUnits"]:
        require(table[item["CorvaneId"]]["info"]["subcategory"] == "amp", "amplifier list holds amplifiers")


def check_empty_preset(preset, table, older, family_key, amp_lists):
    info = preset["info"]
    require(info["displayName"] == "EMPTY" + " " * 11 and info["product_id"] == family_key and "bpm" not in info,
            "empty preset info")
    amp = next(n for n in preset["audioGraph"]["nodes"] if n["nodeId"] == "amp")
    definition = table[amp["CorvaneId"]]
    for control_id in amp_lists:
        require(amp["dspUnitParameters"][control_id] in item_texts(definition, control_id, older),
                f"empty preset value of {control_id} is not an item")
    others = [n for n in preset["audioGraph"]["nodes"] if n["nodeId"] != "amp"]
    require(len(others) == 4 and all(n["CorvaneId"] == "DIRI_Passthru" and n["dspUnitParameters"] == {}
                                     for n in others), "empty preset effect slots")


def check_factory_presets(presets, profile, family_key, node_ids, compact):
    slots = {c["categoryName"]: {u["CorvaneId"] for u in c["dspUnits"]} for c in profile["effectCategories"]}
    slots["amp"] = {u["CorvaneId"] for u in profile["amp"]["dspUnits"]}
    names = set()
    for preset in presets:
        info = preset["info"]
        require(preset["version"] == "1.1" and info["is_factory_default"] is True and info["product_id"] == family_key,
                "factory preset header")
        name = info["displayName"]
        require(len(name) in (14, 16) and set(name) <= NAME_CHARACTERS and name[:8].strip() and name[8:].strip(),
                f"factory name {name!r}")
        names.add(name)
        nodes = preset["audioGraph"]["nodes"]
        require(sorted(n["nodeId"] for n in nodes) == sorted(node_ids), "factory preset node ids")
        for n in nodes:
            require(n["CorvaneId"] in slots[n["nodeId"]], f"{n['CorvaneId']} is not offered for {n['nodeId']}")
        require(len(compact(preset)) < 3700, f"{name}: {len(compact(preset))} bytes")
    require(len(names) == len(presets), "factory names are unique")
