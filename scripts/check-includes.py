#!/usr/bin/env python3
"""Keeps the house one floor a folder.

Every folder of src/ is a floor; a file may include its own floor and the
floors below it, never one above. Everything below serial/ is the core: it
includes no Qt Widgets or Qt Gui header. sim/ stands on the core and may
include up to session/. The platform stays at the edge: a POSIX header
(unistd.h, termios.h, sys/..., signal.h, ...) is included only by a file
named *_posix.cpp or *_posix.h, anywhere in src/ and sim/, and a file that
includes <csignal> names none of the signals and calls that only POSIX has;
so everything else compiles on a system without them. Prints each include
that breaks a rule, with its file and line, and exits 1 when there is one.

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

# The headers of POSIX and of its systems that ISO C and C++ do not have.
POSIX_HEADER = re.compile(
    r"^(?:sys|netinet|arpa|net|linux|asm|bits)/.+|"
    r"^(?:unistd|termios|termio|fcntl|poll|signal|dirent|pwd|grp|pty|utmp|utmpx|dlfcn|pthread|"
    r"semaphore|spawn|sched|syslog|netdb|ifaddrs|libgen|glob|fnmatch|wordexp|strings|langinfo|"
    r"aio|mqueue|utime|ftw|err|wait|regex|iconv|nl_types|ulimit|sysexits|paths)\.h$")
# What only POSIX adds to <csignal>: its signals and the calls that set them.
POSIX_SIGNAL_NAME = re.compile(
    r"\b(?:SIG(?:HUP|PIPE|QUIT|KILL|USR1|USR2|CHLD|ALRM|CONT|STOP|TSTP|TTIN|TTOU|WINCH|BUS|"
    r"POLL|PROF|SYS|TRAP|URG|VTALRM|XCPU|XFSZ)|sigaction|sigprocmask|sigemptyset|sigfillset|"
    r"sigaddset|sigdelset|sigset_t|pthread_sigmask|kill|killpg)\b")
CODE_NOISE = re.compile(r'//.*$|"(?:[^"\\\n]|\\.)*"' + r"|'(?:[^'\\\n]|\\.)*'")


def rank(floor):
    return FLOORS.index(floor) if floor in FLOORS else None


def is_platform_file(path):
    return path.stem.endswith("_posix")


def check_platform(path, root, lines):
    """The POSIX headers and signals of a file that is not a platform file."""
    errors = []
    if is_platform_file(path):
        return errors
    csignal = False
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if m and m.group(1) == "<":
            target = m.group(2)
            csignal = csignal or target == "csignal"
            if POSIX_HEADER.match(target):
                errors.append(f"{path.relative_to(root)}:{number}: the POSIX header <{target}> "
                              f"outside a platform file (name it *_posix.cpp, behind a "
                              f"platform-neutral header)")
    if csignal:
        for number, line in enumerate(lines, 1):
            m = POSIX_SIGNAL_NAME.search(CODE_NOISE.sub("", line))
            if m and not INCLUDE.match(line):
                errors.append(f"{path.relative_to(root)}:{number}: {m.group(0)} is POSIX's, not "
                              f"<csignal>'s: outside a platform file")
    return errors


def check_file(path, root, own_floor, top_allowed, core):
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    errors = check_platform(path, root, lines)
    for number, line in enumerate(lines, 1):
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
    for path in sorted((root / "sim").rglob("*")) if (root / "sim").is_dir() else []:
        if path.suffix in (".h", ".cpp"):
            errors += check_file(path, root, None, SIM_TOP, True)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) break the floors or the platform's edge")
        return 1
    print("every include stays on its floor or below, and every POSIX header in a platform file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
