#!/usr/bin/env python3
"""Keeps the house one floor a folder.

Every folder of src/ is a floor; a file may include its own floor and the
floors below it, never one above. Everything below serial/ is the core: it
includes no Qt Widgets or Qt Gui header. sim/ stands on the core and may
include up to session/. Prints each include that breaks a rule, with its
file and line, and exits 1 when there is one.

Usage: check-includes.py [ROOT]   (ROOT: the repository, default: this script's parent)
"""
import pathlib
import re
import sys

# From the ground up. A folder of src/ missing here is itself an error, so a
# new floor is placed on purpose.
FLOORS = ["model", "link", "panel", "params", "device", "files", "session",
          "serial", "window", "remote", "app", "ctl"]
CORE_TOP = "session"  # the highest floor of the core
SIM_TOP = "session"  # the highest floor sim/ may include

# Qt modules the core must not use.
GUI_HEADER = re.compile(r"^(QtWidgets|QtGui)/|^Q(Application|GuiApplication|Widget|Window|Painter|"
                        r"Pixmap|Image|Font|Color|Palette|Icon|Screen|MainWindow|Dialog|"
                        r"MessageBox|FileDialog|Label|PushButton|Slider|CheckBox|ComboBox)\b")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rank(floor):
    return FLOORS.index(floor) if floor in FLOORS else None


def check_file(path, root, own_floor, top_allowed, core):
    errors = []
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, target = m.groups()
        where = f"{path.relative_to(root)}:{number}"
        if kind == "<" and core and GUI_HEADER.search(target):
            errors.append(f"{where}: the core includes the Qt GUI header <{target}>")
            continue
        if kind != '"' or "/" not in target:
            continue
        floor = target.split("/", 1)[0]
        if rank(floor) is None or not (root / "src" / target).exists():
            continue  # a test helper or a file of the same folder, not a floor of src/
        if floor == own_floor:
            continue
        if rank(floor) > rank(top_allowed):
            errors.append(f"{where}: {own_floor or path.parent.name}/ includes \"{target}\", "
                          f"a floor above it (allowed: up to {top_allowed}/)")
    return errors


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    root = root.resolve()
    errors = []
    for folder in sorted(p for p in (root / "src").iterdir() if p.is_dir()):
        floor = folder.name
        if rank(floor) is None:
            errors.append(f"src/{floor}/: a folder that is no floor of the house "
                          f"(known: {', '.join(FLOORS)})")
            continue
        core = rank(floor) <= rank(CORE_TOP)
        for path in sorted(folder.rglob("*")):
            if path.suffix in (".h", ".cpp"):
                errors += check_file(path, root, floor, floor, core)
    for path in sorted((root / "sim").rglob("*")):
        if path.suffix in (".h", ".cpp"):
            errors += check_file(path, root, None, SIM_TOP, True)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) break the floors")
        return 1
    print("every include stays on its floor or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
