#!/usr/bin/env python3
"""Reads every include of the editor (source/application) and fails on one that runs against its
layers: a folder includes only folders of a lower layer, or itself, never a folder of its own layer.

Layers, lowest first:
  0  support          signals, properties, scoped connections, bindings of no component, identity
  1  platform, assets the Linux layers; resource tables, catalogs, film strips, module layouts
  2  model            the models and controllers
  3  ui/toolkit       the views' ground floor
  4  ui/<area>        dialogs, chain, settings, firmware, shell: no area includes another
  5  root             the composition root (App, the application object, Main.cpp)

Usage: check_layers.py <source/application> [--counts] [--unprefixed]
  --counts      also prints how many includes run from each folder to each other folder.
  --unprefixed  also reads includes written without "application/" (the tree before the prefix).
check_layers.py --self-test  checks the checker on small trees of its own.
"""

import collections
import os
import re
import sys
import tempfile

PREFIX = "application/"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

LAYERS = {
    "support": 0,
    "platform": 1,
    "assets": 1,
    "model": 2,
    "ui/toolkit": 3,
    "ui/dialogs": 4,
    "ui/chain": 4,
    "ui/settings": 4,
    "ui/firmware": 4,
    "ui/shell": 4,
    "root": 5,
}


def folder_of(rel):
    """The layer folder a path of the editor lies in (subfolders belong to their layer folder)."""
    parts = rel.split("/")
    if len(parts) == 1:
        return "root"  # Main.cpp
    if parts[0] == "ui" and len(parts) > 2:
        return "ui/" + parts[1]
    if parts[0] == "ui":
        return "ui"
    return parts[0]


def check(top, counts_wanted=False, unprefixed=False, out=print):
    problems = []
    counts = collections.Counter()
    seen = 0
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, top)
            own = folder_of(rel)
            if own not in LAYERS:
                problems.append(f"{rel}: the folder {own}/ has no layer")
                continue
            seen += 1
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    if m.group(1).startswith(PREFIX):
                        target = m.group(1)[len(PREFIX):]
                    elif unprefixed and os.path.isfile(os.path.join(top, m.group(1))):
                        target = m.group(1)
                    else:
                        continue
                    other = folder_of(target)
                    if not os.path.isfile(os.path.join(top, target)):
                        problems.append(f"{rel}:{number}: includes {target}, which does not exist")
                        continue
                    if other != own:
                        counts[(own, other)] += 1
                    if other == own:
                        continue
                    if other not in LAYERS:
                        problems.append(f"{rel}:{number}: includes {target}, whose folder has no layer")
                    elif LAYERS[other] > LAYERS[own]:
                        problems.append(f"{rel}:{number}: {own} (layer {LAYERS[own]}) includes {target} "
                                        f"from the layer above it ({other}, layer {LAYERS[other]})")
                    elif LAYERS[other] == LAYERS[own]:
                        problems.append(f"{rel}:{number}: {own} includes {target} from {other}, "
                                        f"a folder of its own layer")
    if counts_wanted:
        for (a, b), n in sorted(counts.items()):
            out(f"{n:5d}  {a} -> {b}")
    for problem in problems:
        out(problem)
    if seen == 0:
        out(f"no sources under {top}")
        return 1
    if problems:
        out(f"{len(problems)} includes against the editor's layers")
        return 1
    out(f"{seen} files of the editor include along its layers")
    return 0


# (files of a small tree: path -> the paths it includes, whether the check passes)
SELF_TESTS = [
    ({"support/Signal.h": [], "model/Chain.h": ["support/Signal.h"], "ui/toolkit/Knob.h": ["model/Chain.h"],
      "ui/shell/Bar.cpp": ["ui/toolkit/Knob.h"], "root/App.h": ["ui/shell/Bar.cpp", "model/Chain.h"],
      "Main.cpp": ["root/App.h"]}, True),
    ({"model/Chain.h": ["ui/toolkit/Knob.h"], "ui/toolkit/Knob.h": []}, False),
    ({"ui/settings/Page.h": ["ui/shell/Bar.h"], "ui/shell/Bar.h": []}, False),
    ({"platform/Usb.h": ["assets/Catalog.h"], "assets/Catalog.h": []}, False),
    ({"ui/toolkit/Knob.h": ["root/App.h"], "root/App.h": []}, False),
    ({"model/Chain.h": ["model/Gone.h"]}, False),
    ({"extra/Thing.h": []}, False),
]


def self_test():
    failures = 0
    for number, (tree, passes) in enumerate(SELF_TESTS, 1):
        with tempfile.TemporaryDirectory() as top:
            for path, includes in tree.items():
                full = os.path.join(top, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.writelines(f'#include "{PREFIX}{i}"\n' for i in includes)
            lines = []
            result = check(top, out=lines.append)
            if (result == 0) != passes:
                failures += 1
                print(f"self-test {number}: expected {'pass' if passes else 'failure'}, got:")
                print("\n".join("  " + line for line in lines))
    print(f"{len(SELF_TESTS) - failures} of {len(SELF_TESTS)} self-tests as expected")
    return 1 if failures else 0


def main():
    flags = [a for a in sys.argv[1:] if a.startswith("--")]
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if flags == ["--self-test"] and not args:
        return self_test()
    if len(args) != 1 or set(flags) - {"--counts", "--unprefixed"}:
        print(__doc__, file=sys.stderr)
        return 2
    return check(args[0], "--counts" in flags, "--unprefixed" in flags)


if __name__ == "__main__":
    sys.exit(main())
