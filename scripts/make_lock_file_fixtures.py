#!/usr/bin/python3
"""Writes the lock files that the save tests lay beside a workbook (tests/data/libreoffice_lock_file,
tests/data/office_owner_file): the bytes LibreOffice itself writes while it has a workbook open.

LibreOffice runs headless with a profile of its own, whose user is named "张三, 设计室" (a comma, which
the lock file escapes) and which is set to write Microsoft Office's owner file ("~$NAME") beside its
own lock file (".~lock.NAME#"); the workbook is opened through the programming interface (a UNO pipe)
and both files copied while it is open. The script stops unless the lock file names that user, this
machine's user and name, the time it was opened and the profile.

The fields of the lock file that say where and when it was written are then set to fixed values, in
the format LibreOffice writes them (fields separated by commas, the entry ended by a semicolon, a comma,
semicolon or backslash in a field escaped with a backslash), so that the fixture comes out the same at
every run and the tests can name what it holds:
    the system user   root
    the machine       vm
    the time opened   13.12.2026 19:23 (day.month.year hours:minutes, as LibreOffice writes it)
    the profile       file:///tmp/quillmere-lock-files/profile
The Office owner file holds the user's name alone, the same at every run.

Needs Debian's libreoffice-calc-nogui and python3-uno (apt-get install libreoffice-calc-nogui
python3-uno); run it with the system Python:
    /usr/bin/python3 scripts/make_lock_file_fixtures.py
The tests only read the files it wrote, so neither the script nor LibreOffice is needed to build or test.
"""
import datetime
import getpass
import os
import shutil
import socket
import tempfile

import uno
from com.sun.star.beans import PropertyValue

from spreadsheet_views import office_desktop

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data")

# The lock file's fields: LibreOffice's user, the system user, the machine, the time opened, the profile.
USER, SYSTEM_USER, MACHINE, TIME, PROFILE = range(5)
FIXED = {SYSTEM_USER: "root", MACHINE: "vm", TIME: "13.12.2026 19:23",
         PROFILE: "file:///tmp/quillmere-lock-files/profile"}
TIME_FORMAT = "%d.%m.%Y %H:%M"


def lock_fields(data):
    """The fields of a lock file's entry, unescaped; the entry must end with its semicolon."""
    fields, field, escaped = [], "", False
    for i, c in enumerate(data):
        if escaped:
            field += c
            escaped = False
        elif c == "\\":
            escaped = True
        elif c == ",":
            fields.append(field)
            field = ""
        elif c == ";":
            assert i == len(data) - 1, "nothing after the entry's semicolon"
            return fields + [field]
        else:
            field += c
    raise AssertionError("the entry does not end with a semicolon")


def lock_entry(fields):
    """A lock file's entry as LibreOffice writes it."""
    escape = lambda f: f.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;")
    return ",".join(escape(f) for f in fields) + ";"


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


work = tempfile.mkdtemp(prefix="quillmere-lock-files-")
profile = os.path.join(work, "profile")
os.makedirs(os.path.join(profile, "user"))
with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
            'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
            '<item oor:path="/org.openoffice.UserProfile/Data"><prop oor:name="givenname" oor:op="fuse">'
            '<value>张三, 设计室</value></prop></item>'
            '<item oor:path="/org.openoffice.Office.Common/Filter/Microsoft/Import">'
            '<prop oor:name="CreateMSOLockFiles" oor:op="fuse"><value>true</value></prop></item>'
            '</oor:items>\n')
book = os.path.join(work, "建筑能耗表.xlsx")
try:
    with office_desktop(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore"],
                        "quillmere-lock-files") as desktop:
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
        doc.Sheets.getByIndex(0).getCellByPosition(0, 0).String = "建筑能耗表"
        doc.storeToURL(uno.systemPathToFileUrl(book), (prop("FilterName", "Calc MS Excel 2007 XML"),))
        doc.close(True)
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(book), "_blank", 0, (prop("Hidden", True),))
        opened = datetime.datetime.now()
        lock = os.path.join(work, ".~lock.建筑能耗表.xlsx#")
        owner = os.path.join(work, "~$建筑能耗表.xlsx")
        with open(lock, "rb") as f:
            lock_bytes = f.read()
        print("LibreOffice's lock file:", lock_bytes)
        assert lock_bytes.startswith("张三\\, 设计室".encode("utf-8")), "the user's name, its comma escaped"
        fields = lock_fields(lock_bytes.decode("utf-8"))
        assert lock_entry(fields).encode("utf-8") == lock_bytes, "the entry as it is written again"
        assert len(fields) == 5, "five fields"
        assert fields[SYSTEM_USER] == getpass.getuser(), "the system user"
        assert fields[MACHINE] == socket.gethostname(), "the machine"
        written = datetime.datetime.strptime(fields[TIME], TIME_FORMAT)
        assert fields[TIME] == written.strftime(TIME_FORMAT), "the time, its day and month of two digits"
        assert abs(written - opened.replace(second=0, microsecond=0)) <= datetime.timedelta(minutes=2), "the time"
        assert fields[PROFILE] == "file://" + profile, "the profile"
        for field, value in FIXED.items():
            fields[field] = value
        fixed_bytes = lock_entry(fields).encode("utf-8")
        assert lock_fields(fixed_bytes.decode("utf-8")) == fields
        print("The fixture:", fixed_bytes)
        with open(os.path.join(HERE, "libreoffice_lock_file"), "wb") as f:
            f.write(fixed_bytes)
        with open(owner, "rb") as f:
            owner_bytes = f.read()
        print("Office owner file:", owner_bytes)
        assert "张三, 设计室".encode("utf-16-le") in owner_bytes, "the user's name in UTF-16"
        shutil.copyfile(owner, os.path.join(HERE, "office_owner_file"))
        doc.close(True)
finally:
    shutil.rmtree(work, ignore_errors=True)
