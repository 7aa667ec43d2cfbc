#!/usr/bin/env python3
"""The include check (scripts/check-includes.py) on small made-up trees: what it passes and
what it refuses, each refusal naming the file and line."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts" / "check-includes.py"
FLOORS = ["model", "link", "panel", "params", "device", "files", "session",
          "serial", "window", "remote", "app", "ctl"]


def run_check(files):
    """Runs the check on a tree of every floor (one header each) plus `files`, {path: text}."""
    with tempfile.TemporaryDirectory() as root:
        root = pathlib.Path(root)
        for floor in FLOORS:
            (root / "src" / floor).mkdir(parents=True)
            (root / "src" / floor / f"{floor}_thing.h").write_text("#pragma once\n")
        (root / "sim").mkdir()
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True,
                              text=True, check=False)
        return done.returncode, done.stdout


class IncludeCheck(unittest.TestCase):
    def test_passes_includes_of_the_own_floor_and_below(self):
        status, out = run_check({
            "src/session/tick.cpp": '#include "session/session_thing.h"\n'
                                    '#include "model/model_thing.h"\n#include <QTimer>\n',
            "src/window/view.cpp": '#include "session/session_thing.h"\n#include <QWidget>\n',
            "sim/unit.cpp": '#include "link/link_thing.h"\n#include <cstdio>\n',
        })
        self.assertEqual(status, 0, out)

    def test_refuses_an_include_up_a_floor(self):
        status, out = run_check({"src/link/frame.cpp": '\n#include "session/session_thing.h"\n'})
        self.assertEqual(status, 1)
        self.assertIn("src/link/frame.cpp:2", out)
        self.assertIn("a floor above it", out)

    def test_refuses_a_gui_header_in_the_core(self):
        status, out = run_check({"src/params/table.cpp": "#include <QWidget>\n"})
        self.assertEqual(status, 1)
        self.assertIn("src/params/table.cpp:1: the core includes the Qt GUI header <QWidget>", out)

    def test_refuses_a_folder_that_is_no_floor(self):
        status, out = run_check({"src/gui/x.cpp": "\n"})
        self.assertEqual(status, 1)
        self.assertIn("src/gui/: a folder that is no floor", out)

    def test_refuses_a_posix_header_outside_a_platform_file(self):
        for path, header in [("src/model/controls.cpp", "unistd.h"),
                             ("src/link/frame.h", "sys/types.h"),
                             ("src/files/param_file.cpp", "fcntl.h"),
                             ("src/serial/port.cpp", "termios.h"),
                             ("src/serial/port.cpp", "poll.h"),
                             ("src/remote/guard.cpp", "sys/socket.h"),
                             ("src/remote/guard.cpp", "netinet/in.h"),
                             ("src/ctl/main.cpp", "signal.h"),
                             ("src/app/main.cpp", "dlfcn.h"),
                             ("src/session/user.cpp", "pwd.h"),
                             ("sim/pty.cpp", "pty.h"),
                             ("sim/links.cpp", "dirent.h")]:
            with self.subTest(path=path, header=header):
                status, out = run_check({path: f"#include <cstdio>\n#include <{header}>\n"})
                self.assertEqual(status, 1, out)
                self.assertIn(f"{path}:2: the POSIX header <{header}> outside a platform file",
                              out)

    def test_passes_a_posix_header_in_a_platform_file(self):
        status, out = run_check({
            "src/link/com_links_posix.cpp": "#include <unistd.h>\n#include <sys/stat.h>\n",
            "src/serial/line_posix.h": "#include <termios.h>\n",
            "sim/pty_transport_posix.cpp": "#include <pty.h>\n#include <signal.h>\n"
                                           "void F() { kill(1, SIGHUP); }\n",
        })
        self.assertEqual(status, 0, out)

    def test_refuses_the_posix_signals_of_csignal_outside_a_platform_file(self):
        status, out = run_check({"src/ctl/main.cpp": "#include <csignal>\n"
                                                     "// SIGHUP in a comment is words\n"
                                                     'const char* k = "SIGPIPE";\n'
                                                     "int s = SIGINT + SIGTERM;\n"
                                                     "int h = SIGHUP;\n"})
        self.assertEqual(status, 1)
        self.assertEqual(out.count("is POSIX's"), 1, out)
        self.assertIn("src/ctl/main.cpp:5: SIGHUP is POSIX's, not <csignal>'s", out)


if __name__ == "__main__":
    unittest.main()
