#!/usr/bin/python3
"""Writes the .xlsx packages crafted byte by byte that test where the import finds a package's zip
directory and a workbook's sheets (tests/data/crafted_*.xlsx), each checked against what Info-ZIP's
unzip, LibreOffice and Gnumeric read of it.
Needs Debian's unzip, gnumeric, python3-xlsxwriter and libreoffice-calc-nogui. Run it with the system
Python:
    /usr/bin/python3 scripts/make_crafted_packages.py
The tests only read the files it wrote, so none of these programs is needed to build or test.
"""
import atexit
import datetime
import os
import shutil
import struct
import subprocess
import tempfile
import zipfile
import zlib

import xlsxwriter

from spreadsheet_views import SpreadsheetViews

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data")
work = tempfile.mkdtemp(prefix="quillmere-crafted-")
atexit.register(shutil.rmtree, work, ignore_errors=True)
views = SpreadsheetViews(work)


def out(name):
    return os.path.join(HERE, "crafted_" + name)


def workbook(path, sheets):
    """A workbook of the sheets given as (name, first row), dated 1 January 2024."""
    book = xlsxwriter.Workbook(path)
    book.set_properties({"created": datetime.datetime(2024, 1, 1)})
    for name, row in sheets:
        book.add_worksheet(name).write_row(0, 0, row)
    book.close()
    with open(path, "rb") as f:
        return f.read()


REAL = ["real", 1, 2]
DECOY = ["decoy", 9, 9]
real = workbook(os.path.join(work, "real.xlsx"), [("Sheet1", REAL)])
workbook(os.path.join(work, "decoy.xlsx"), [("Sheet1", DECOY)])
with zipfile.ZipFile(os.path.join(work, "decoy.xlsx")) as z:
    decoy_parts = {name: z.read(name) for name in ("xl/worksheets/sheet1.xml", "xl/sharedStrings.xml")}


def directory(data):
    """The end record's place, and the central directory's records (as bytes), of a zip file without a
    comment."""
    end = len(data) - 22
    assert data[end:end + 4] == b"PK\x05\x06"
    count, size, offset = struct.unpack_from("<H2L", data, end + 10)
    records, at = [], offset
    for _ in range(count):
        n, m, k = struct.unpack_from("<3H", data, at + 28)
        records.append(bytes(data[at:at + 46 + n + m + k]))
        at += 46 + n + m + k
    assert at == end
    return end, records


def end_record(count, size, offset, comment_length):
    return struct.pack("<4s4H2LH", b"PK\x05\x06", 0, 0, count, count, size, offset, comment_length)


def with_comment(data, comment):
    end, _ = directory(data)
    return data[:end + 20] + struct.pack("<H", len(comment)) + comment


def second_directory(place):
    """Local headers of the decoy's worksheet and shared strings, standing from `place` on, then a
    central directory of the real package's records with those two pointing at them: the bytes, and
    where the directory starts and its records."""
    _, records = directory(real)
    bytes_ = bytearray()
    second = []
    for record in records:
        n = struct.unpack_from("<H", record, 28)[0]
        name = record[46:46 + n]
        data = decoy_parts.get(name.decode())
        if data is not None:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
            packed = packer.compress(data) + packer.flush()
            crc = zlib.crc32(data)
            at = place + len(bytes_)
            bytes_ += struct.pack("<4s5H3L2H", b"PK\x03\x04", 20, 0, 8, 0, 0x5821, crc, len(packed), len(data),
                                  len(name), 0) + name + packed
            record = bytearray(record)
            struct.pack_into("<3L", record, 16, crc, len(packed), len(data))
            struct.pack_into("<L", record, 42, at)
            record = bytes(record)
        second.append(record)
    return bytes_, place + len(bytes_), second


def rows(path, program):
    shown = views.libreoffice_sheets(path) if program == "LibreOffice" else views.gnumeric_sheets(path)
    return shown.get("Sheet1")


def unzip_text(path):
    return subprocess.run(["unzip", "-p", path, "xl/sharedStrings.xml"], capture_output=True).stdout


# The end record's comment holds a second directory of the package, with a decoy worksheet, and an end
# record of its own at the file's end: unzip, LibreOffice and Gnumeric each take the last end record,
# and read the decoy.
end, records = directory(real)
place = end + 22
decoys, second_at, second = second_directory(place)
second_end = end_record(len(second), len(b"".join(second)), second_at, 0)
comment = decoys + b"".join(second) + second_end
data = real[:end] + end_record(len(records), len(b"".join(records)), end - len(b"".join(records)), len(comment)) + comment
with open(out("comment_second_directory.xlsx"), "wb") as f:
    f.write(data)
assert b"<t>decoy</t>" in unzip_text(out("comment_second_directory.xlsx"))
for program in ("LibreOffice", "Gnumeric"):
    assert rows(out("comment_second_directory.xlsx"), program) == [[str(v) for v in DECOY]], program

# The comment holds a second directory reached through a zip64 end record and its locator at the file's
# end, the end record itself standing without a locator before it: unzip and Gnumeric look for the
# locator only just before the end record, and read the real worksheet; LibreOffice (7.4) opens no such
# file.
decoys, second_at, second = second_directory(place)
zip64_at = place + len(decoys) + len(b"".join(second))
comment = decoys + b"".join(second) + struct.pack(
    "<4sQ2H2L4Q", b"PK\x06\x06", 44, 45, 45, 0, 0, len(second), len(second), len(b"".join(second)), second_at) + \
    struct.pack("<4sLQL", b"PK\x06\x07", 0, zip64_at, 1)
data = real[:end] + end_record(len(records), len(b"".join(records)), end - len(b"".join(records)), len(comment)) + comment
with open(out("comment_second_zip64_directory.xlsx"), "wb") as f:
    f.write(data)
assert b"<t>real</t>" in unzip_text(out("comment_second_zip64_directory.xlsx"))
assert rows(out("comment_second_zip64_directory.xlsx"), "Gnumeric") == [[str(v) for v in REAL]]
assert views.libreoffice_sheets(out("comment_second_zip64_directory.xlsx")) == {}

# Sound packages whose comment holds a zip64 locator's signature among its text, or ends in the end
# record's signature: each program reads the real worksheet.
for name, comment in [("comment_locator_signature.xlsx", b"PK\x06\x07" + bytes(16) + b" in a comment"),
                      ("comment_ends_in_end_signature.xlsx", b"a comment ending in PK\x05\x06")]:
    with open(out(name), "wb") as f:
        f.write(with_comment(real, comment))
    subprocess.run(["unzip", "-tqq", out(name)], check=True)
    assert b"<t>real</t>" in unzip_text(out(name))
    for program in ("LibreOffice", "Gnumeric"):
        assert rows(out(name), program) == [[str(v) for v in REAL]], (name, program)

# Sheets named Sheet1 outside the workbook's own list of sheets, ahead of it: one in an extension
# (extLst), one in the choice of a markup-compatibility alternative that requires an extension no
# program knows; both point at the decoy worksheet, which the list does not name. LibreOffice and
# Gnumeric read the real Sheet1 alone.
two = os.path.join(work, "two.xlsx")
workbook(two, [("Sheet1", REAL), ("Decoy", DECOY)])
DECOY_SHEET = b'<sheet name="Decoy" sheetId="2" r:id="rId2"/>'
OUTSIDE = (b'<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
           b'<mc:Choice xmlns:q="urn:quillmere:unknown" Requires="q"><sheets><sheet name="Sheet1" sheetId="3" r:id="rId2"/>'
           b'</sheets></mc:Choice></mc:AlternateContent>'
           b'<extLst><ext uri="{00000000-0000-0000-0000-000000000000}"><sheet name="Sheet1" sheetId="4" r:id="rId2"/>'
           b'</ext></extLst>')
with zipfile.ZipFile(two) as source, zipfile.ZipFile(out("decoy_sheets.xlsx"), "w", zipfile.ZIP_DEFLATED) as target:
    for info in source.infolist():
        data = source.read(info)
        if info.filename == "xl/workbook.xml":
            assert DECOY_SHEET in data and b"<sheets>" in data
            data = data.replace(DECOY_SHEET, b"").replace(b"<sheets>", OUTSIDE + b"<sheets>")
        target.writestr(info, data)
for program, shown in [("LibreOffice", views.libreoffice_sheets(out("decoy_sheets.xlsx"))),
                       ("Gnumeric", views.gnumeric_sheets(out("decoy_sheets.xlsx")))]:
    assert shown == {"Sheet1": [[str(v) for v in REAL]]}, (program, shown)
