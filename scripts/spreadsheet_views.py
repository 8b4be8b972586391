"""What LibreOffice and Gnumeric show of a workbook, through their CSV conversions, for the fixture
scripts to check the workbooks they write against."""
import contextlib
import csv
import glob
import os
import shutil
import subprocess
import time


def trimmed(rows):
    out = [list(row) for row in rows]
    for row in out:
        while row and row[-1] == "":
            row.pop()
    while out and not out[-1]:
        out.pop()
    return out


class SpreadsheetViews:
    """The conversions, made in the folder `work` (LibreOffice's profile among them)."""

    def __init__(self, work):
        self.work = work
        self.profile = os.path.join(work, "profile")

    def libreoffice_sheets(self, path, as_shown=True):
        """Each sheet's cells as LibreOffice's CSV conversion gives them (UTF-8, values as shown or, where
        not `as_shown`, as stored)."""
        out = os.path.join(self.work, "libreoffice")
        shutil.rmtree(out, ignore_errors=True)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + self.profile, "--headless", "--norestore",
                        "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,%s,false,false,-1" % str(as_shown).lower(),
                        "--outdir", out, path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300)
        stem = os.path.splitext(os.path.basename(path))[0] + "-"
        sheets = {}
        for name in glob.glob(os.path.join(out, "*.csv")):
            with open(name, encoding="utf-8", newline="") as f:
                sheets[os.path.basename(name)[len(stem):-4]] = trimmed(csv.reader(f))
        return sheets

    def gnumeric_sheets(self, path):
        """Each sheet's cells as Gnumeric's CSV conversion gives them."""
        out = os.path.join(self.work, "gnumeric")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        subprocess.run(["ssconvert", "-S", path, os.path.join(out, "%s.csv")], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        sheets = {}
        for name in glob.glob(os.path.join(out, "*.csv")):
            with open(name, encoding="utf-8", newline="") as f:
                sheets[os.path.basename(name)[:-4]] = trimmed(csv.reader(f))
        return sheets


def same_cell(shown, expected):
    # LibreOffice shows a boolean in a cell of the General format as 1 or 0.
    if expected in ("TRUE", "FALSE") and shown == {"TRUE": "1", "FALSE": "0"}[expected]:
        return True
    try:
        return float(shown) == float(expected)
    except ValueError:
        return shown == expected


def same_sheets(shown, expected, exact_names):
    """Whether the sheets shown hold the rows expected (a sheet named "*" is the one sheet of a file,
    whatever its name); with `exact_names`, no other sheets."""
    if exact_names and sorted(shown) != sorted(expected):
        return False
    for name, rows in expected.items():
        got = list(shown.values())[0] if name == "*" and len(shown) == 1 else shown.get(name)
        if got is None and not exact_names:
            continue
        if got is None or len(got) != len(rows) or any(
                len(g) != len(r) or not all(same_cell(a, b) for a, b in zip(g, r)) for g, r in zip(got, rows)):
            return False
    return True


@contextlib.contextmanager
def office_desktop(command, pipe):
    """LibreOffice started by `command` (soffice and its options), reached through its programming
    interface on the UNO pipe named `pipe`: yields its desktop, and ends the office with the block."""
    import uno  # only the scripts that drive LibreOffice need Debian's python3-uno

    office = subprocess.Popen(command + ["--invisible", "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        for _ in range(200):
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                time.sleep(0.3)
        if context is None:
            raise RuntimeError("LibreOffice did not answer on its pipe")
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        yield desktop
        try:
            desktop.terminate()
        except Exception:
            pass  # the connection ends with the office
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            pass  # killed below
    finally:
        if office.poll() is None:
            office.kill()
