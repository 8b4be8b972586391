#!/usr/bin/python3
"""Writes the .xlsx packages crafted byte by byte that test where the import finds a package's zip
directory, its entries and a workbook's sheets (tests/data/crafted_*.xlsx), each checked against what
Info-ZIP's unzip, LibreOffice and Gnumeric read of it.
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


def with_workbook_part(source_path, target_path, edit):
    """The package at source_path written to target_path with its xl/workbook.xml edited."""
    with zipfile.ZipFile(source_path) as source, zipfile.ZipFile(target_path, "w", zipfile.ZIP_DEFLATED) as target:
        for info in source.infolist():
            data = source.read(info)
            target.writestr(info, edit(data) if info.filename == "xl/workbook.xml" else data)


def decoy_replaced(data, decoy_becomes, before, after):
    """The workbook part with the decoy's sheet replaced by `decoy_becomes` and its text `before` by `after`."""
    assert DECOY_SHEET in data and before in data
    return data.replace(DECOY_SHEET, decoy_becomes).replace(before, after)


with_workbook_part(two, out("decoy_sheets.xlsx"), lambda data: decoy_replaced(data, b"", b"<sheets>", OUTSIDE + b"<sheets>"))
for program, shown in [("LibreOffice", views.libreoffice_sheets(out("decoy_sheets.xlsx"))),
                       ("Gnumeric", views.gnumeric_sheets(out("decoy_sheets.xlsx")))]:
    assert shown == {"Sheet1": [[str(v) for v in REAL]]}, (program, shown)

# Sheets in markup-compatibility branches: within the list, a choice requiring an extension no program
# knows ("Choice") and its fallback ("Fallback"); after the list, an alternative whose fallback holds a
# second list ("Second"). LibreOffice takes the fallbacks, their sheets among the workbook's; Gnumeric
# takes no branch.
BRANCHES = (b'<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
            b'<mc:Choice xmlns:q="urn:quillmere:unknown" Requires="q"><sheet name="Choice" sheetId="3" r:id="rId2"/></mc:Choice>'
            b'<mc:Fallback><sheet name="Fallback" sheetId="4" r:id="rId2"/></mc:Fallback></mc:AlternateContent>')
SECOND_LIST = (b'<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
               b'<mc:Fallback><sheets><sheet name="Second" sheetId="5" r:id="rId2"/></sheets></mc:Fallback></mc:AlternateContent>')
with_workbook_part(two, out("sheets_in_fallbacks.xlsx"),
                   lambda data: decoy_replaced(data, BRANCHES, b"</sheets>", b"</sheets>" + SECOND_LIST))
SHOWN_DECOY = [[str(v) for v in DECOY]]
assert views.libreoffice_sheets(out("sheets_in_fallbacks.xlsx")) == {
    "Sheet1": [[str(v) for v in REAL]], "Fallback": SHOWN_DECOY, "Second": SHOWN_DECOY}
assert views.gnumeric_sheets(out("sheets_in_fallbacks.xlsx")) == {"Sheet1": [[str(v) for v in REAL]]}


with zipfile.ZipFile(os.path.join(work, "real.xlsx")) as source:
    real_parts = [(info.filename, source.read(info)) for info in source.infolist()]


def repacked(name, parts, compression=lambda part: zipfile.ZIP_DEFLATED):
    """The real workbook's parts in their order, those named in `parts` in place of its own (None: left
    out) and the others of `parts` after them, each compressed as `compression` says, dated 1 January 2024."""
    given = dict(parts)
    known = {part for part, _ in real_parts}
    with zipfile.ZipFile(out(name), "w") as target:
        for part, data in real_parts + [(part, data) for part, data in parts if part not in known]:
            data = given.get(part, data)
            if data is not None:
                target.writestr(zipfile.ZipInfo(part, (2024, 1, 1, 0, 0, 0)), data, compression(part))


def encrypted(data, password):
    """`data` under the traditional zip encryption (PKWARE's), as Info-ZIP's zip -P writes it: a header of
    twelve bytes, its last the high byte of the data's CRC (the others fixed here, where zip takes random
    ones, so that a new run writes the same bytes), then the data, each byte through the keys."""
    keys = [0x12345678, 0x23456789, 0x34567890]

    def crc_step(crc, byte):
        return zlib.crc32(bytes([byte]), crc ^ 0xFFFFFFFF) ^ 0xFFFFFFFF

    def update(byte):
        keys[0] = crc_step(keys[0], byte)
        keys[1] = ((keys[1] + (keys[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        keys[2] = crc_step(keys[2], keys[1] >> 24)

    for byte in password:
        update(byte)
    sealed = bytearray()
    for byte in bytes(range(11)) + bytes([zlib.crc32(data) >> 24]) + data:
        t = (keys[2] | 2) & 0xFFFF
        sealed.append(byte ^ (((t * (t ^ 1)) >> 8) & 0xFF))
        update(byte)
    return bytes(sealed)


# An entry encrypted with a password, the document's properties alone (stored, the encryption flag set
# and its sizes and CRC those of the data in clear in both its headers): unzip decrypts it, LibreOffice
# opens none of the workbook, Gnumeric the rest.
core = dict(real_parts)["docProps/core.xml"]
secret = encrypted(core, b"secret")
repacked("encrypted_entry.xlsx", [("docProps/core.xml", secret)],
         lambda part: zipfile.ZIP_STORED if part == "docProps/core.xml" else zipfile.ZIP_DEFLATED)
with open(out("encrypted_entry.xlsx"), "rb") as f:
    data = bytearray(f.read())
name = b"docProps/core.xml"
for header, name_at, flags, crc in ((b"PK\x03\x04", 30, 6, 14), (b"PK\x01\x02", 46, 8, 16)):
    at = data.index(header)
    while data[at + name_at:at + name_at + len(name)] != name:
        at = data.index(header, at + 4)
    struct.pack_into("<H", data, at + flags, struct.unpack_from("<H", data, at + flags)[0] | 1)
    struct.pack_into("<L", data, at + crc, zlib.crc32(core))
    struct.pack_into("<L", data, at + crc + 8, len(core))
with open(out("encrypted_entry.xlsx"), "wb") as f:
    f.write(data)
assert subprocess.run(["unzip", "-p", "-P", "secret", out("encrypted_entry.xlsx"), "docProps/core.xml"],
                      capture_output=True, check=True).stdout == core
assert views.libreoffice_sheets(out("encrypted_entry.xlsx")) == {}
assert rows(out("encrypted_entry.xlsx"), "Gnumeric") == [[str(v) for v in REAL]]

# The worksheet compressed with bzip2, which zip files may hold: LibreOffice opens none of the workbook,
# Gnumeric shows its sheet empty.
repacked("bzip2_worksheet.xlsx", [],
         lambda part: zipfile.ZIP_BZIP2 if part == "xl/worksheets/sheet1.xml" else zipfile.ZIP_DEFLATED)
assert views.libreoffice_sheets(out("bzip2_worksheet.xlsx")) == {}
assert views.gnumeric_sheets(out("bzip2_worksheet.xlsx")) == {"Sheet1": []}

# The shared strings under a name with a doubled slash, "xl//sharedStrings.xml": alone, LibreOffice finds
# them as "xl/sharedStrings.xml" and Gnumeric does not; after an "xl/sharedStrings.xml" holding the first
# text alone, LibreOffice takes the later, Gnumeric and unzip the one named exactly.
strings = dict(real_parts)["xl/sharedStrings.xml"]
assert strings.count(b"<si>") == 1 and b"<t>real</t>" in strings
worksheet = dict(real_parts)["xl/worksheets/sheet1.xml"]
assert b'<c r="C1"><v>2</v></c>' in worksheet
repacked("doubled_slash_strings.xlsx", [("xl/sharedStrings.xml", None), ("xl//sharedStrings.xml", strings)])
assert rows(out("doubled_slash_strings.xlsx"), "LibreOffice") == [[str(v) for v in REAL]]
assert rows(out("doubled_slash_strings.xlsx"), "Gnumeric") == [["1", "2"]]  # its used range: B1 and C1
repacked("doubled_slash_second_strings.xlsx",
         [("xl/worksheets/sheet1.xml", worksheet.replace(b'<c r="C1"><v>2</v></c>', b'<c r="C1" t="s"><v>1</v></c>')),
          ("xl//sharedStrings.xml", strings.replace(b"<t>real</t></si>", b"<t>real</t></si><si><t>second</t></si>"))])
assert rows(out("doubled_slash_second_strings.xlsx"), "LibreOffice") == [["real", "1", "second"]]
assert rows(out("doubled_slash_second_strings.xlsx"), "Gnumeric") == [["real", "1"]]

# The worksheet under "xl//worksheets/sheet1.xml": LibreOffice takes an entry's folders up to the first
# empty one and what follows its last slash, so that it finds "xl/sheet1.xml" there; its relationship to
# "worksheets/sheet1.xml" finds nothing, and LibreOffice and Gnumeric show Sheet1 empty; a relationship
# to "sheet1.xml" finds it in LibreOffice (Gnumeric still shows it empty).
repacked("doubled_slash_folder.xlsx", [("xl/worksheets/sheet1.xml", None), ("xl//worksheets/sheet1.xml", worksheet)])
for program in ("LibreOffice", "Gnumeric"):
    assert rows(out("doubled_slash_folder.xlsx"), program) == [], program
workbook_rels = dict(real_parts)["xl/_rels/workbook.xml.rels"]
assert workbook_rels.count(b'Target="worksheets/sheet1.xml"') == 1
repacked("doubled_slash_folder_target.xlsx",
         [("xl/_rels/workbook.xml.rels", workbook_rels.replace(b'Target="worksheets/sheet1.xml"', b'Target="sheet1.xml"')),
          ("xl/worksheets/sheet1.xml", None), ("xl//worksheets/sheet1.xml", worksheet)])
assert rows(out("doubled_slash_folder_target.xlsx"), "LibreOffice") == [[str(v) for v in REAL]]
assert rows(out("doubled_slash_folder_target.xlsx"), "Gnumeric") == []

# Entries of the folders "xl/" and "xl//", which hold no part: each program reads the worksheet.
repacked("folder_entries.xlsx", [("xl/", b""), ("xl//", b"")])
for program in ("LibreOffice", "Gnumeric"):
    assert rows(out("folder_entries.xlsx"), program) == [[str(v) for v in REAL]], program

# The worksheet's local header naming "xl/worksheets/sheet2.xml", its record "xl/worksheets/sheet1.xml":
# LibreOffice shows Sheet1 empty, Gnumeric reads it.
repacked("local_header_other_name.xlsx", [])
with open(out("local_header_other_name.xlsx"), "rb") as f:
    data = bytearray(f.read())
at = data.index(b"xl/worksheets/sheet1.xml")  # in the local header, which comes first
assert data[at - 30:at - 26] == b"PK\x03\x04"
data[at:at + 24] = b"xl/worksheets/sheet2.xml"
with open(out("local_header_other_name.xlsx"), "wb") as f:
    f.write(data)
assert rows(out("local_header_other_name.xlsx"), "LibreOffice") == []
assert rows(out("local_header_other_name.xlsx"), "Gnumeric") == [[str(v) for v in REAL]]

# Thirteen prefixes declared again on each of five nested elements in the worksheet's extensions: 15
# namespace declarations in scope at the innermost (the worksheet's two and the thirteen), 67 on the
# elements open there. LibreOffice and Gnumeric read the worksheet.
prefixes = b"".join(b' xmlns:p%d="urn:quillmere:%d"' % (i, i) for i in range(13))
assert worksheet.count(b"</worksheet>") == 1 and b"<extLst>" not in worksheet
repacked("redeclared_prefixes.xlsx", [("xl/worksheets/sheet1.xml", worksheet.replace(
    b"</worksheet>", b'<extLst><ext uri="{00000000-0000-0000-0000-000000000001}">' + (b"<p0:n" + prefixes + b">") * 5 +
    b"<p12:e/>" + b"</p0:n>" * 5 + b"</ext></extLst></worksheet>"))])
for program in ("LibreOffice", "Gnumeric"):
    assert rows(out("redeclared_prefixes.xlsx"), program) == [[str(v) for v in REAL]], program
