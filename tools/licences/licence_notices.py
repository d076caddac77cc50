#!/usr/bin/env python3
"""Writes the licence notices the Licensing window shows, from the Debian packages' copyright files.

Each component listed in the components file (Debian package | name | mode) gets its package's
/usr/share/doc/<package>/copyright: machine-readable files without the paragraphs of the Debian
packaging itself, others whole. Mode "licences" keeps only the licence texts (for a package whose
list of copyright holders runs to megabytes and whose licence asks for no notice in binaries).
The full texts of the licences that the notices only name by their file under
/usr/share/common-licenses follow at the end, once each.
"""

import argparse
import pathlib
import re
import sys

COMMON_LICENCES = pathlib.Path("/usr/share/common-licenses")
REFERENCE = re.compile(r"/usr/share/common-licenses/([A-Za-z0-9.+_-]+)")


def read_components(path):
    components = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = [field.strip() for field in line.split("|")]
        if len(fields) not in (2, 3) or not all(fields[:2]):
            sys.exit(f"{path}:{number}: expected 'package | name [| mode]'")
        mode = fields[2] if len(fields) == 3 else "notices"
        if mode not in ("notices", "licences"):
            sys.exit(f"{path}:{number}: unknown mode {mode!r}")
        components.append((fields[0], fields[1], mode))
    return components


def paragraphs(text):
    """Blank-line separated paragraphs, each as its list of lines."""
    current = []
    for line in text.splitlines():
        if line.strip():
            current.append(line.rstrip())
        elif current:
            yield current
            current = []
    if current:
        yield current


def field(paragraph, name):
    prefix = name.lower() + ":"
    for index, line in enumerate(paragraph):
        if line.lower().startswith(prefix):
            value = [line[len(prefix):].strip()]
            for following in paragraph[index + 1:]:
                if not following[:1].isspace():
                    break
                value.append(following.strip())
            return " ".join(part for part in value if part)
    return None


def only_packaging(files):
    return all(pattern.startswith("debian/") for pattern in files.split())


def machine_readable(text):
    return text.lstrip().lower().startswith("format:")


def condensed(text, mode):
    """The paragraphs that concern the program as built."""
    kept = []
    for paragraph in paragraphs(text):
        files = field(paragraph, "Files")
        if files is not None:
            if mode == "notices" and not only_packaging(files):
                kept.append(paragraph)
        elif field(paragraph, "License") is not None and field(paragraph, "Format") is None:
            kept.append(paragraph)
        elif mode == "notices":
            # The header: upstream name, source and any copyright it carries.
            kept.append([line for line in paragraph if not line.lower().startswith("format:")])
    return "\n\n".join("\n".join(paragraph) for paragraph in kept if paragraph)


def notice(package, mode, doc_root):
    path = doc_root / package / "copyright"
    if not path.is_file():
        sys.exit(f"{path} is missing: install the Debian package {package} (scripts/setup installs them)")
    text = path.read_text(encoding="utf-8", errors="replace")
    return condensed(text, mode) if machine_readable(text) else text.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--components", required=True, type=pathlib.Path)
    parser.add_argument("--preamble", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    parser.add_argument("--doc-root", default=pathlib.Path("/usr/share/doc"), type=pathlib.Path)
    arguments = parser.parse_args()

    sections = [arguments.preamble.read_text(encoding="utf-8").strip()]
    referenced = []
    seen = {}
    for package, name, mode in read_components(arguments.components):
        text = notice(package, mode, arguments.doc_root)
        heading = f"{name} (Debian package {package})"
        # Packages built from one source share one copyright file: it is shown once.
        if text in seen:
            sections.append(f"==== {heading} ====\nAs for {seen[text]} above.")
            continue
        seen[text] = heading
        sections.append(f"==== {heading} ====\n{text}")
        for licence in REFERENCE.findall(text):
            path = COMMON_LICENCES / licence.rstrip(".'")
            if path.is_file():
                referenced.append(path)
    # One text per file: "GPL" and "LGPL" are links to the newest versions.
    shown = {}
    for path in referenced:
        real = path.resolve()
        if real in shown:
            if path.name not in shown[real]:
                shown[real].append(path.name)
            continue
        shown[real] = [path.name]
    for real, names in shown.items():
        text = real.read_text(encoding="utf-8", errors="replace").strip()
        sections.append(f"==== The licence text {' = '.join(names)} ({COMMON_LICENCES / names[0]}) ====\n{text}")

    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    partial = arguments.output.with_suffix(".partial")
    partial.write_text("\n\n\n".join(sections) + "\n", encoding="utf-8")
    partial.replace(arguments.output)


if __name__ == "__main__":
    main()
