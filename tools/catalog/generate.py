#!/usr/bin/env python3
"""Writes the built-in catalog: DSP-unit definitions, product profiles, empty and factory presets.

Usage: generate.py [--output DIR]   (default: resources/catalog of this repository)

The output is committed. The catalog test runs this script into a temporary folder and compares
the result with the committed files byte for byte, so edit the description here, never the JSON.
"""

import argparse
import json
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean when the tests run the generator

import checks  # noqa: E402
from definitions import tables  # noqa: E402
from presets import BASS, FAMILIES, GUITAR, empty_preset, factory_presets, profile  # noqa: E402

REPOSITORY = Path(__file__).resolve().parents[2]
FOLDERS = ["dsp-units", "profiles", "factory-presets", "empty-presets"]


def compact(value):
    """The form of every text that is sent or compared as it is: no white space, keys sorted."""
    return json.dumps(value, separators=(",", ":"), sort_keys=True, ensure_ascii=False)


def readable(value):
    return json.dumps(value, indent=2, ensure_ascii=False) + "\n"


def build():
    """Every output file as (relative path, text), after checking the catalog's rules."""
    guitar, bass, older = tables()
    checks.check_tables(guitar, bass, older)
    files = []
    for folder, table in (("kestrin-qz", guitar), ("dovra-qz", bass), ("older", older)):
        for uid in sorted(table):
            files.append((f"dsp-units/{folder}/{uid}.json", readable(table[uid])))

    layout = {GUITAR.key: ([("stomp", "STOMP", 12), ("mod", "MOD", 8), ("delay", "DELAY", 4), ("reverb", "RVRB", 6)],
                           20, guitar, ["gatePreset", "gateDetectorPosition", "cabsimType"]),
              BASS.key: ([("stomp", "STOMP", 10), ("mod", "MOD", 8), ("delay", "DELAY", 6), ("eq", "EQ", 2)], 16,
                         bass, ["gatePreset", "gateDetectorPosition", "cabsimType", "compressorPreset"])}
    for family in FAMILIES:
        categories, amps, table, amp_lists = layout[family.key]
        family_profile = profile(family)
        checks.check_profile(family_profile, table, categories, amps)
        files.append((f"profiles/{family.key}.json", compact(family_profile)))

        empty = empty_preset(family)
        checks.check_empty_preset(empty, table, older, family.key, amp_lists)
        files.append((f"empty-presets/{family.key}.json", compact(empty)))

        presets = factory_presets(family)
        checks.check_factory_presets(presets, family_profile, family.key, family.chain, compact)
        for number, preset in enumerate(presets, start=1):
            files.append((f"factory-presets/{family.key}/{number:03d}.json", compact(preset)))
    return files


def write(output: Path, files):
    for folder in FOLDERS:
        shutil.rmtree(output / folder, ignore_errors=True)
    for relative, text in files:
        path = output / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(text.encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=Path, default=REPOSITORY / "resources" / "catalog")
    args = parser.parse_args()
    try:
        files = build()
    except checks.CatalogError as error:
        print(f"catalog rule broken: {error}", file=sys.stderr)
        return 1
    write(args.output, files)
    return 0


if __name__ == "__main__":
    sys.exit(main())
