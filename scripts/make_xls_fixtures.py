#!/usr/bin/python3
"""Writes the legacy .xls workbooks that the .xls reader's tests read (tests/data/xls_*.xls): workbooks as
other programs write them, the versions before Excel 97, and damaged shapes.

Gnumeric's ssconvert writes BIFF8, BIFF7 and the dual-stream form, Perl's Spreadsheet::WriteExcel merged
ranges, SheetJS (npm package xlsx, installed into a temporary folder) its Excel 3 and 4 files; a
byte-level builder (biff_builder.py, over workbooks of python3-xlwt) lays out the shapes of other
writers, the damaged ones and those encrypted under the default password. Each workbook that a
spreadsheet program reads is then converted to CSV by LibreOffice and by Gnumeric, and the script stops
unless they show the cells listed in EXPECTED below, which the tests expect in turn.

Needs Debian's gnumeric, libreoffice-calc-nogui, python3-xlwt, python3-olefile,
libspreadsheet-writeexcel-perl, nodejs and npm, and the locales package (for a Chinese locale made in a
temporary folder) (apt-get install gnumeric libreoffice-calc-nogui python3-xlwt python3-olefile
libspreadsheet-writeexcel-perl nodejs npm locales); run it with the system Python:
    /usr/bin/python3 scripts/make_xls_fixtures.py
The tests only read the files it wrote, so neither the script nor these programs are needed to build or test.
"""
import atexit
import hashlib
import os
import shutil
import struct
import subprocess
import tempfile

import olefile
import xlwt

from biff_builder import BOF, SHEET, SST, DIMENSION, compound_file, records, stream_of
from spreadsheet_views import SpreadsheetViews, same_sheets

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data")
WORK = tempfile.mkdtemp(prefix="quillmere-xls-fixtures-")
# The work folder goes however the script ends, a failed check included.
atexit.register(shutil.rmtree, WORK, ignore_errors=True)

FORMULA, BOOLERR, EOF_, CODEPAGE = 0x0006, 0x0205, 0x000A, 0x0042

# The cells each readable workbook shows in LibreOffice and Gnumeric, sheet by sheet, row by row (empty
# cells at a row's end left out; "*" stands for the one sheet of a file of Excel 2 to 4, whatever its name).
EXPECTED = {}


def path_of(name):
    return os.path.join(HERE, name)


def save(name, data):
    with open(path_of(name), "wb") as f:
        f.write(data)


def record(kind, data):
    return struct.pack("<HH", kind, len(data)) + data


def ssconvert(source, target, exporter, env=None):
    subprocess.run(["ssconvert", "-T", exporter, source, target], check=True, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def gnumeric_sheet(sheets):
    """A Gnumeric workbook (its XML) of the sheets (name, hidden, cells), a cell being (row, column,
    value type, text): 40 a number, 60 a text, 20 a boolean, None a formula."""
    body = ""
    for name, hidden, cells in sheets:
        visibility = ' Visibility="GNM_SHEET_VISIBILITY_HIDDEN"' if hidden else ""
        items = "".join(
            '<gnm:Cell Row="%d" Col="%d"%s>%s</gnm:Cell>' % (
                r, c, "" if kind is None else ' ValueType="%d"' % kind,
                text.replace("&", "&amp;").replace("<", "&lt;")) for r, c, kind, text in cells)
        body += ("<gnm:Sheet%s><gnm:Name>%s</gnm:Name><gnm:MaxCol>%d</gnm:MaxCol><gnm:MaxRow>%d</gnm:MaxRow>"
                 "<gnm:Cells>%s</gnm:Cells></gnm:Sheet>" % (
                     visibility, name, max(c for _, c, _, _ in cells), max(r for r, _, _, _ in cells), items))
    names = "".join("<gnm:SheetName>%s</gnm:SheetName>" % name for name, _, _ in sheets)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
            "<gnm:SheetNameIndex>%s</gnm:SheetNameIndex><gnm:Sheets>%s</gnm:Sheets></gnm:Workbook>" % (names, body))


def write_gnumeric(name, sheets):
    path = os.path.join(WORK, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(gnumeric_sheet(sheets))
    return path


# --- Written by Gnumeric ---------------------------------------------------------------------------

# A segment list after a hidden sheet of notes: an empty text in B2 (an entry of no characters in the
# shared strings), formulas with a number, a text and an error as their results, a boolean.
SEGMENTS = [
    (0, 0, 40, "12.5"), (0, 1, 60, "管段"), (0, 2, 40, "0.9"),
    (1, 0, 40, "80"), (1, 1, 60, ""), (1, 2, 40, "0.6"),
    (2, 0, None, "=A1*2"), (2, 1, 20, "TRUE"), (2, 2, None, "=1/0"),
    (3, 0, None, '="雨水"&"口"'), (3, 1, 40, "1200"), (3, 2, 40, "0.75"),
]
SEGMENT_ROWS = [["12.5", "管段", "0.9"], ["80", "", "0.6"], ["25", "TRUE", "#DIV/0!"], ["雨水口", "1200", "0.75"]]
source = write_gnumeric("segments.gnumeric", [("说明", True, [(0, 0, 60, "管段表")]), ("Sheet1", False, SEGMENTS)])
ssconvert(source, path_of("xls_gnumeric_biff8.xls"), "Gnumeric_Excel:excel_biff8")
EXPECTED["xls_gnumeric_biff8.xls"] = {"说明": [["管段表"]], "Sheet1": SEGMENT_ROWS}

# The dual-stream form: a BIFF5 "Book" beside a BIFF8 "Workbook". Written in a locale without Chinese,
# the BIFF5 stream holds every Chinese character as "?"; the spreadsheet programs read "Workbook".
ssconvert(source, path_of("xls_gnumeric_dual_stream.xls"), "Gnumeric_Excel:excel_dsf",
          dict(os.environ, LC_ALL="C.UTF-8"))
book = olefile.OleFileIO(path_of("xls_gnumeric_dual_stream.xls"))
assert book.exists("Book") and book.exists("Workbook")
assert b"??" in book.openstream("Book").read(), "the BIFF5 stream lost the Chinese texts"
EXPECTED["xls_gnumeric_dual_stream.xls"] = EXPECTED["xls_gnumeric_biff8.xls"]

# BIFF7 (Excel 95) written in a Chinese locale: texts of one byte or two in code page 936 (GBK).
locales = os.path.join(WORK, "locales")
os.makedirs(locales)
subprocess.run(["localedef", "-i", "zh_CN", "-f", "GBK", os.path.join(locales, "zh_CN.GBK")], check=True)
ssconvert(source, path_of("xls_gnumeric_biff7_gbk.xls"), "Gnumeric_Excel:excel_biff7",
          dict(os.environ, LOCPATH=locales, LC_ALL="zh_CN.GBK"))
biff7 = olefile.OleFileIO(path_of("xls_gnumeric_biff7_gbk.xls")).openstream("Book").read()
assert [d for k, d in records(biff7) if k == CODEPAGE] == [struct.pack("<H", 936)]
EXPECTED["xls_gnumeric_biff7_gbk.xls"] = EXPECTED["xls_gnumeric_biff8.xls"]


# --- Other writers' shapes, built byte by byte ---------------------------------------------------------

def xlwt_book(sheets):
    """A BIFF8 workbook stream from xlwt of the sheets (name, rows)."""
    book = xlwt.Workbook(encoding="utf-8")
    for name, rows in sheets:
        sheet = book.add_sheet(name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is not None:
                    sheet.write(r, c, value)
    return records(book.get_biff_data())


def save_stream(name, stream, stream_name="Workbook", before=(), root_name="Root Entry"):
    """A compound file of the workbook stream, the streams `before` ahead of it in the mini stream."""
    save(name, compound_file(list(before) + [(stream_name, stream)], 9, root_name))


# A JavaScript writer names the root entry "R" and puts the workbook stream, under 4096 bytes, in the
# mini stream after the document's summary: in BIFF8 and in BIFF5 alike.
summary = olefile.OleFileIO(path_of("xls_gnumeric_biff8.xls")).openstream("\x05SummaryInformation").read()
assert len(summary) > 64
biff8 = olefile.OleFileIO(path_of("xls_gnumeric_biff8.xls")).openstream("Workbook").read()
assert len(biff8) < 4096
save_stream("xls_root_r_biff8.xls", biff8, "Workbook", [("\x05SummaryInformation", summary)], "R")
EXPECTED["xls_root_r_biff8.xls"] = EXPECTED["xls_gnumeric_biff8.xls"]
assert len(biff7) < 4096
save_stream("xls_root_r_biff5.xls", biff7, "Book", [("\x05SummaryInformation", summary)], "R")
EXPECTED["xls_root_r_biff5.xls"] = EXPECTED["xls_gnumeric_biff8.xls"]

# A Perl writer's formulas: each stores 0 as its result and asks to be computed again on loading
# (option flags 0x0003); and an empty text among the shared strings. The spreadsheet programs show
# the computed values.
recs = xlwt_book([("Sheet1", [(xlwt.Formula("10+2.5"), 1200, 0.9), (20, "@empty@", 0.6),
                              (xlwt.Formula("A2*1.5"), 800, xlwt.Formula("0.3*3"))])])
for rec in recs:
    if rec[0] == FORMULA:
        rec[1] = rec[1][:6] + struct.pack("<dH", 0.0, 0x0003) + rec[1][16:]
    elif rec[0] == SST:
        rec[1] = rec[1].replace(b"\x07\x00\x00@empty@", b"\x00\x00\x00")
        assert rec[1][8:] == b"\x00\x00\x00", rec[1]
save_stream("xls_formulas_calc_on_load.xls", stream_of(recs).ljust(4096, b"\0"))
EXPECTED["xls_formulas_calc_on_load.xls"] = {"Sheet1": [["12.5", "1200", "0.9"], ["20", "", "0.6"], ["30", "800", "0.9"]]}

# An error cell of a code no spreadsheet defines (0x55): LibreOffice and Gnumeric show an error of
# their own for it; the reader refuses the workbook.
recs = xlwt_book([("Sheet1", [(12.5, 1200, 0.9), (80, True, 0.6)])])
for rec in recs:
    if rec[0] == BOOLERR:
        rec[1] = rec[1][:6] + b"\x55\x01"
save_stream("xls_unknown_error_code.xls", stream_of(recs).ljust(4096, b"\0"))

# Cells past the sheet's DIMENSION record, which declares A1 alone.
recs = xlwt_book([("Sheet1", [(12.5, "管段", 0.9), (80, "雨水", 0.6), (30, 800, 0.65)])])
for rec in recs:
    if rec[0] == DIMENSION:
        rec[1] = struct.pack("<IIHHH", 0, 1, 0, 1, 0)
save_stream("xls_cells_past_dimension.xls", stream_of(recs).ljust(4096, b"\0"))
EXPECTED["xls_cells_past_dimension.xls"] = {"Sheet1": [["12.5", "管段", "0.9"], ["80", "雨水", "0.6"], ["30", "800", "0.65"]]}

# Two sheets whose names read alike: the second's SHEET record flags its name (flag byte 0x08) as
# carrying formatting runs, whose count (none) comes before its characters "Sheet1". Both programs read
# both names as "Sheet1" (LibreOffice renames the second) and show each sheet's own cells.
recs = xlwt_book([("Sheet1", [(12.5, 1200, 0.9), (80, 5000, 0.6)]), ("Other", [(999, 999, 999)] * 3)])
sheet_records = [rec for rec in recs if rec[0] == SHEET]
sheet_records[1][1] = sheet_records[1][1][:6] + b"\x06\x08\x00\x00Sheet1"
save_stream("xls_sheet_names_alike.xls", stream_of(recs).ljust(4096, b"\0"))
EXPECTED["xls_sheet_names_alike.xls"] = {"Sheet1": [["12.5", "1200", "0.9"], ["80", "5000", "0.6"]],
                                         "Sheet1_2": [["999", "999", "999"]] * 3}

# Sixty SHEET records that point at no substream (past the stream's end, or into the middle of a
# record), then "Sheet1" with its cells.
recs = xlwt_book([("Sheet1", [(50, 1200, 0.9), (80, 5000, 0.6)])])
stream = stream_of(recs)
at = stream.index(struct.pack("<HH", SHEET, next(len(d) for k, d in recs if k == SHEET)))
listed = b""
for i in range(60):
    name = ("空表%d" % (i + 1)).encode("utf-16-le")
    offset = 0x7FFF0000 + i if i % 2 else 6 + i
    listed += record(SHEET, struct.pack("<IBBBB", offset, 0, 0, len(name) // 2, 1) + name)
# Sheet1's own record, and every offset past it, moves on by the records put before it.
recs = records(stream[:at] + listed + stream[at:])
sheet1 = [rec for rec in recs if rec[0] == SHEET][-1]
bof = struct.unpack_from("<I", sheet1[1])[0] + len(listed)
sheet1[1] = struct.pack("<I", bof) + sheet1[1][4:]
stream = b"".join(record(k, d) for k, d in recs)
assert struct.unpack_from("<H", stream, bof)[0] == BOF
save_stream("xls_sheets_without_substreams.xls", stream.ljust(4096, b"\0"))
EXPECTED["xls_sheets_without_substreams.xls"] = {"Sheet1": [["50", "1200", "0.9"], ["80", "5000", "0.6"]]}

# A text cell whose count of characters (500) runs past its record and the records after it.
recs = xlwt_book([("Sheet1", [(12.5, "x", 0.9)])])
recs = [rec for rec in recs]
index = next(i for i, rec in enumerate(recs) if rec[0] == 0x00FD)
recs[index] = [0x0204, recs[index][1][:6] + struct.pack("<HB", 500, 0) + b"abc"]
save_stream("xls_text_past_record.xls", stream_of(recs).ljust(4096, b"\0"))


# SHEET records that miss their substream's BOF: Sheet1's by one byte, with Sheet2 sound after it; the
# one sheet's of a workbook by one byte and past the stream's end. The spreadsheet programs pair the
# sheets with the substreams in the order they come.
SHEET1_ROWS = [["12.5", "1200", "0.9"], ["80", "5000", "0.6"]]
SHEET2_ROWS = [["999", "999", "999"]]
recs = xlwt_book([("Sheet1", [(12.5, 1200, 0.9), (80, 5000, 0.6)]), ("Sheet2", [(999, 999, 999)])])
stream = bytearray(stream_of(recs))
listed = [at for at in range(len(stream) - 4) if struct.unpack_from("<HH", stream, at)[0] == SHEET][:1]
struct.pack_into("<I", stream, listed[0] + 4, struct.unpack_from("<I", stream, listed[0] + 4)[0] + 1)
save_stream("xls_sheet1_offset_off_by_one.xls", bytes(stream).ljust(4096, b"\0"))
EXPECTED["xls_sheet1_offset_off_by_one.xls"] = {"Sheet1": SHEET1_ROWS, "Sheet2": SHEET2_ROWS}

# Sheet1's SHEET record giving Sheet2's BOF, as Sheet2's own does: Gnumeric pairs the sheets with the
# substreams in order and shows each sheet's own cells (LibreOffice shows Sheet2's for both, see below).
recs = xlwt_book([("Sheet1", [(12.5, 1200, 0.9), (80, 5000, 0.6)]), ("Sheet2", [(999, 999, 999)])])
listed, at = [], 0
for kind, data in records(stream_of(recs)):
    if kind == SHEET:
        listed.append(at)
    at += 4 + len(data)
stream = bytearray(stream_of(recs))
struct.pack_into("<I", stream, listed[0] + 4, struct.unpack_from("<I", stream, listed[1] + 4)[0])
save_stream("xls_sheets_sharing_an_offset.xls", bytes(stream).ljust(4096, b"\0"))
EXPECTED["xls_sheets_sharing_an_offset.xls"] = {"Sheet1": SHEET1_ROWS, "Sheet2": SHEET2_ROWS}


def one_sheet_offset(name, change):
    recs = xlwt_book([("Sheet1", [(12.5, 1200, 0.9), (80, 5000, 0.6)])])
    for rec in recs:
        if rec[0] == SHEET:
            rec[1] = struct.pack("<I", change(struct.unpack_from("<I", rec[1])[0])) + rec[1][4:]
    stream = b"".join(record(k, d) for k, d in recs)
    save_stream(name, stream.ljust(4096, b"\0"))
    EXPECTED[name] = {"Sheet1": SHEET1_ROWS}


# (The stream is joined as it is: stream_of would put the offsets right again.)
one_sheet_offset("xls_one_sheet_offset_off_by_one.xls", lambda offset: offset + 1)
one_sheet_offset("xls_one_sheet_offset_past_end.xls", lambda offset: 0x7FFF0000)

# A Perl writer's merged ranges written over cells that hold values: the value, then a BLANK record for
# every cell of the range, the first one included. The programs show the values.
merge_script = os.path.join(WORK, "merge.pl")
with open(merge_script, "w") as f:
    f.write("""use Spreadsheet::WriteExcel;
my $book = Spreadsheet::WriteExcel->new($ARGV[0]);
my $sheet = $book->add_worksheet('Sheet1');
my $merged = $book->add_format(align => 'center');
$sheet->write('A1', 12.5);
$sheet->write('B1', 1200);
$sheet->write('C1', 0.9);
$sheet->merge_range('C1:D1', '', $merged);
$sheet->write('A2', 80);
$sheet->merge_range('A2:A3', '', $merged);
$sheet->write('B2', 5000);
$sheet->write('C2', 0.6);
$book->close();
""")
subprocess.run(["perl", merge_script, path_of("xls_merge_range.xls")], check=True)
merged = records(olefile.OleFileIO(path_of("xls_merge_range.xls")).openstream("Workbook").read())
BLANK = 0x0201
assert [BLANK, struct.pack("<HHH", 0, 2, 0x16)] in merged, "C1's BLANK after its NUMBER"
EXPECTED["xls_merge_range.xls"] = {"Sheet1": SHEET1_ROWS}

# One cell given by several records in other orders (checked against both programs, whose common rule
# the reader keeps): a text after a number (A1) and a number after a text (B1) give the later; a number
# after a formula, a BLANK and a MULBLANK gives the number (C1); a BLANK after a number (A2) and a
# MULBLANK after a formula (B2) leave the value; a number after a MULBLANK gives the number (C2).
def cell_record(kind, row, column, payload=b""):
    return [kind, struct.pack("<HHH", row, column, 0x0F) + payload]


def formula_record(row, column, result):
    return cell_record(FORMULA, row, column, struct.pack("<dHIH", result, 0, 0, 3) + b"\x1e" + struct.pack("<H", int(result)))


NUMBER, BLANK, MULBLANK, LABELSST = 0x0203, 0x0201, 0x00BE, 0x00FD
recs = xlwt_book([("Sheet1", [("甲",)])])
at = next(i for i, rec in enumerate(recs) if rec[0] == LABELSST)
recs[at:at + 1] = [
    cell_record(NUMBER, 0, 0, struct.pack("<d", 1)), recs[at],
    cell_record(LABELSST, 0, 1, struct.pack("<I", 0)), cell_record(NUMBER, 0, 1, struct.pack("<d", 1200)),
    formula_record(0, 2, 7), cell_record(BLANK, 0, 2), [MULBLANK, struct.pack("<HHHHH", 0, 2, 0x0F, 0x0F, 3)],
    cell_record(NUMBER, 0, 2, struct.pack("<d", 0.9)),
    cell_record(NUMBER, 1, 0, struct.pack("<d", 80)), cell_record(BLANK, 1, 0),
    formula_record(1, 1, 5000), [MULBLANK, struct.pack("<HHHHH", 1, 1, 0x0F, 0x0F, 2)],
    cell_record(NUMBER, 1, 2, struct.pack("<d", 0.6)),
]
save_stream("xls_cell_records_in_turn.xls", stream_of(recs).ljust(4096, b"\0"))
EXPECTED["xls_cell_records_in_turn.xls"] = {"Sheet1": [["甲", "1200", "0.9"], ["80", "5000", "0.6"]]}

# SheetJS writes its Excel 3 and Excel 4 files with Excel 2's record numbers (NUMBER 0x0003, INTEGER
# 0x0002, LABEL 0x0004) after an Excel 3 or 4 BOF.
js = os.path.join(WORK, "js")
os.makedirs(js)
subprocess.run(["npm", "install", "--silent", "--prefix", js, "xlsx@0.18.5"], check=True)
with open(os.path.join(js, "write.js"), "w") as f:
    f.write("""
const XLSX = require('xlsx');
for (const [type, path] of [['biff3', process.argv[2]], ['biff4', process.argv[3]]]) {
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([[12.5, 3000, 0.9], [80, 'ab', 0.6]]), 'Sheet1');
  XLSX.writeFile(book, path, {bookType: type});
}
""")
subprocess.run(["node", os.path.join(js, "write.js"), path_of("xls_sheetjs_biff3.xls"), path_of("xls_sheetjs_biff4.xls")],
               check=True, cwd=js)
for version, name in [(3, "xls_sheetjs_biff3.xls"), (4, "xls_sheetjs_biff4.xls")]:
    kinds = [k for k, _ in records(open(path_of(name), "rb").read())]
    assert kinds[0] == {3: 0x0209, 4: 0x0409}[version] and 0x0003 in kinds and 0x0004 in kinds, kinds
    EXPECTED[name] = {"*": [["12.5", "3000", "0.9"], ["80", "ab", "0.6"]]}

# Compound files judged by what the import needs: the workbook stream's last sector cut short at the
# stream's end (as writers that do not pad it leave it); a summary stream whose chain runs out of the
# file; the mini stream holding the workbook in sectors that run backwards from the file's end.
segments = stream_of(xlwt_book([("Sheet1", [(12.5, 1200, 0.9), (80, 5000, 0.6)])]))
summary = olefile.OleFileIO(path_of("xls_gnumeric_biff8.xls")).openstream("\x05SummaryInformation").read()
streams_last = lambda labels: sorted(range(len(labels)), key=lambda i: labels[i].startswith("stream:"))
save("xls_last_sector_unpadded.xls", compound_file([("Workbook", segments.ljust(4400, b"\0"))], 9, layout=streams_last,
                                                   trim=True))
assert os.path.getsize(path_of("xls_last_sector_unpadded.xls")) % 512 != 0
EXPECTED["xls_last_sector_unpadded.xls"] = {"Sheet1": SHEET1_ROWS}

book = bytearray(compound_file([("Workbook", segments.ljust(4096, b"\0")), ("\x05SummaryInformation", summary.ljust(4096, b"\0"))], 9))
entry = bytes(book).index("\x05SummaryInformation".encode("utf-16-le"))
struct.pack_into("<I", book, entry + 116, 0x7FFF)  # its first sector, far past the file's end
save("xls_summary_chain_broken.xls", bytes(book))
EXPECTED["xls_summary_chain_broken.xls"] = {"Sheet1": SHEET1_ROWS}

save("xls_mini_stream_scattered.xls", compound_file([("\x05SummaryInformation", summary), ("Workbook", segments)], 9,
                                                    layout=lambda labels: list(reversed(range(len(labels))))))
check = open(path_of("xls_mini_stream_scattered.xls"), "rb").read()
root_start = struct.unpack_from("<I", check, 512 + 512 * struct.unpack_from("<I", check, 0x30)[0] + 116)[0]
assert root_start != 0 and len(segments) < 4096
EXPECTED["xls_mini_stream_scattered.xls"] = {"Sheet1": SHEET1_ROWS}

# A text in A1 of 40,000 characters, more than a cell holds: LibreOffice reads it whole; the reader
# refuses it, naming the cell, as the .xlsx reader refuses such a text.
recs = xlwt_book([("Sheet1", [("x", 1200, 0.9)])])
for rec in recs:
    if rec[0] == SST:
        text = struct.pack("<IIHB", 1, 1, 40000, 0) + b"y" * 40000
        rec[1] = text
recs = records(b"".join(record(k, d[:8224]) + b"".join(record(0x003C, b"\0" + d[j:j + 8223])
                                                        for j in range(8224, len(d), 8223)) for k, d in recs))
save_stream("xls_text_past_cell_limit.xls", stream_of(recs).ljust(4096, b"\0"))


# --- Encrypted under the default password ---------------------------------------------------------------

# A spreadsheet program that protects a workbook's structure without asking for a password encrypts it
# under the default password "VelvetSweatshop" ([MS-XLS] FILEPASS, [MS-OFFCRYPTO] RC4 and CryptoAPI
# RC4), and the programs open it without asking. Laid out here from those documents: every record after
# FILEPASS encrypted in blocks of 1024 bytes of the stream, each block under a key of its own, but for
# the record headers, the records the format leaves in clear and a SHEET record's first four bytes.
def rc4(key, data):
    s, j = list(range(256)), 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 255
        s[i], s[j] = s[j], s[i]
    out, i, j = bytearray(), 0, 0
    for byte in data:
        i = (i + 1) & 255
        j = (j + s[i]) & 255
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) & 255])
    return bytes(out)


def rc4_method(password, salt):
    """RC4: the FILEPASS data and the key of each block."""
    h0 = hashlib.md5(password.encode("utf-16-le")).digest()[:5]
    h1 = hashlib.md5((h0 + salt) * 16).digest()[:5]
    key = lambda block: hashlib.md5(h1 + struct.pack("<I", block)).digest()
    verifier = bytes(range(16))
    sealed = rc4(key(0), verifier + hashlib.md5(verifier).digest())
    return struct.pack("<HHH", 1, 1, 1) + salt + sealed, key


def cryptoapi_method(password, salt, bits):
    """CryptoAPI RC4 with a key of `bits` bits: the FILEPASS data and the key of each block."""
    h0 = hashlib.sha1(salt + password.encode("utf-16-le")).digest()

    def key(block):
        hashed = hashlib.sha1(h0 + struct.pack("<I", block)).digest()[:bits // 8]
        return hashed + b"\0" * 11 if bits == 40 else hashed

    csp = "Microsoft Enhanced Cryptographic Provider v1.0\0".encode("utf-16-le")
    header = struct.pack("<8I", 0x04, 0, 0x6801, 0x8004, bits, 1, 0, 0) + csp
    verifier = bytes(range(16, 32))
    sealed = rc4(key(0), verifier + hashlib.sha1(verifier).digest())
    # Its version (4.2, which LibreOffice reads; it reads no 2.2), the header's flags and size, the header,
    # then the verifier.
    info = struct.pack("<HHII", 4, 2, 0x04, len(header)) + header
    verifier_info = struct.pack("<I", 16) + salt + sealed[:16] + struct.pack("<I", 20) + sealed[16:]
    return struct.pack("<H", 1) + info + verifier_info, key


IN_CLEAR = {BOF, 0x002F, 0x0194, 0x0195, 0x00E1, 0x0196, 0x0138}


def encrypted(recs, method):
    """The workbook stream of the records with FILEPASS after the first BOF and what follows encrypted."""
    data, key = method
    stream = bytearray(stream_of(recs[:1] + [[0x002F, data]] + recs[1:]))
    at = len(record(BOF, recs[0][1])) + 4 + len(data)
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from("<HH", stream, at)
        clear = size if kind in IN_CLEAR else 4 if kind == SHEET else 0
        for p in range(at + 4 + clear, at + 4 + size):
            block, offset = divmod(p, 1024)
            stream[p] ^= keystream(key, block)[offset]
        at += 4 + size
    return bytes(stream)


KEYSTREAMS = {}


def keystream(key, block):
    if (key, block) not in KEYSTREAMS:
        KEYSTREAMS[(key, block)] = rc4(key(block), bytes(1024))
    return KEYSTREAMS[(key, block)]


# A sheet of notes with a text long enough that the stream runs over several blocks, then Sheet1.
NOTES = "管段表说明" * 300
secret_books = {
    "xls_default_password_rc4.xls": rc4_method("VelvetSweatshop", bytes(range(100, 116))),
    "xls_default_password_cryptoapi.xls": cryptoapi_method("VelvetSweatshop", bytes(range(120, 136)), 128),
    "xls_default_password_cryptoapi_40.xls": cryptoapi_method("VelvetSweatshop", bytes(range(140, 156)), 40),
    "xls_other_password_cryptoapi.xls": cryptoapi_method("segments", bytes(range(160, 176)), 128),
}
for name, method in secret_books.items():
    recs = xlwt_book([("说明", [(NOTES,)]), ("Sheet1", [(12.5, "管段", 0.9), (80, 5000, 0.6)])])
    stream = encrypted(recs, method)
    assert len(stream) > 3 * 1024
    save_stream(name, stream.ljust(4096, b"\0"))
    if "default" in name:
        EXPECTED[name] = {"说明": [[NOTES]], "Sheet1": [["12.5", "管段", "0.9"], ["80", "5000", "0.6"]]}

# The same under RC4 with a worksheet substream after Sheet1's that no SHEET record lists: the sheets
# cannot be paired with the substreams by their order, so Sheet1 is found only where its SHEET record
# says, in the four bytes the encryption leaves in clear. LibreOffice shows the two sheets listed,
# Gnumeric the unlisted one too (as "Worksheet").
recs = xlwt_book([("说明", [(NOTES,)]), ("Sheet1", [(12.5, "管段", 0.9), (80, 5000, 0.6)])])
unlisted = xlwt_book([("Other", [(999, 999, 999)])])
recs += unlisted[[i for i, rec in enumerate(unlisted) if rec[0] == BOF][1]:]
assert [k for k, _ in recs].count(BOF) == 4 and [k for k, _ in recs].count(SHEET) == 2
save_stream("xls_default_password_unlisted_substream.xls",
            encrypted(recs, rc4_method("VelvetSweatshop", bytes(range(180, 196)))).ljust(4096, b"\0"))
EXPECTED["xls_default_password_unlisted_substream.xls"] = EXPECTED["xls_default_password_rc4.xls"]


# An encrypted .xlsx whose header counts three allocation-table sectors where one would do: its
# streams are those of LibreOffice's password.xlsx.
encrypted_package = olefile.OleFileIO(os.path.join(HERE, "password.xlsx"))
parts = [(n, encrypted_package.openstream(n).read()) for n in ("EncryptionInfo", "EncryptedPackage")]
save("encrypted_package_extra_fat_sectors.xlsx", compound_file(parts, 9, fat_sectors=3))
assert struct.unpack_from("<I", open(path_of("encrypted_package_extra_fat_sectors.xlsx"), "rb").read(), 0x2C)[0] == 3
assert olefile.OleFileIO(path_of("encrypted_package_extra_fat_sectors.xlsx")).openstream("EncryptedPackage").read() == parts[1][1]

# An ordinary workbook that embeds an object holding those streams in a storage of its own ("MBD0001",
# as a spreadsheet program keeps an embedded workbook): the programs read the workbook, in clear.
save("xls_embedded_encrypted_package.xls", compound_file([("Workbook", segments), ("MBD0001", parts)], 9))
embedded = olefile.OleFileIO(path_of("xls_embedded_encrypted_package.xls"))
assert embedded.exists("MBD0001/EncryptedPackage") and not embedded.exists("EncryptedPackage")
EXPECTED["xls_embedded_encrypted_package.xls"] = {"Sheet1": SHEET1_ROWS}


# --- Excel 2, 3 and 4: a worksheet's records straight in the file ------------------------------------

def old_cell(version, row, column):
    """A cell's place, then its format: three bytes of attributes in Excel 2, an index later."""
    return struct.pack("<HH", row, column) + (b"\0\0\0" if version == 2 else struct.pack("<H", 0x0F))


def old_worksheet(version):
    """A segment list as Excel 2, 3 or 4 wrote it: GBK texts (code page 936), numbers as NUMBER, as
    INTEGER (Excel 2) or RK (later), a formula =1+2 with its result 3, and a formula ="ab" whose text
    result follows it."""
    bof = {2: 0x0009, 3: 0x0209, 4: 0x0409}[version]
    formula = {2: 0x0006, 3: 0x0206, 4: 0x0406}[version]
    number, label, string = (0x0003, 0x0004, 0x0007) if version == 2 else (0x0203, 0x0204, 0x0207)
    count = (lambda n: struct.pack("<B", n)) if version == 2 else (lambda n: struct.pack("<H", n))
    text = "管段".encode("gbk")
    sum_tokens = b"\x1e\x01\x00\x1e\x02\x00\x03"  # tInt 1, tInt 2, tAdd
    text_tokens = b"\x17\x02ab"  # tStr "ab"
    options = b"\0" if version == 2 else b"\0\0"
    tokens = (lambda t: struct.pack("<B", len(t)) + t) if version == 2 else (lambda t: struct.pack("<H", len(t)) + t)

    out = record(bof, struct.pack("<HH", version * 0x100, 0x0010) + (b"" if version == 2 else b"\0\0"))
    out += record(CODEPAGE, struct.pack("<H", 936))
    out += record(number, old_cell(version, 0, 0) + struct.pack("<d", 12.5))
    out += record(label, old_cell(version, 0, 1) + count(len(text)) + text)
    if version == 2:
        out += record(0x0002, old_cell(version, 0, 2) + struct.pack("<H", 7))  # INTEGER
    else:
        out += record(0x027E, old_cell(version, 0, 2) + struct.pack("<I", (7 << 2) | 0x02))  # RK
    out += record(number, old_cell(version, 1, 0) + struct.pack("<d", 80))
    out += record(formula, old_cell(version, 1, 1) + struct.pack("<d", 3.0) + options + tokens(sum_tokens))
    out += record(formula, old_cell(version, 1, 2) + b"\0\0\0\0\0\0\xff\xff" + options + tokens(text_tokens))
    out += record(string, count(2) + b"ab")
    return out + record(EOF_, b"")


OLD_ROWS = [["12.5", "管段", "7"], ["80", "3", "ab"]]
for version in (2, 3, 4):
    save("xls_excel%d_worksheet.xls" % version, old_worksheet(version))
    EXPECTED["xls_excel%d_worksheet.xls" % version] = {"*": OLD_ROWS}

# An Excel 4 workbook: its sheets follow its own records in the one stream. The reader asks for it to
# be saved anew.
save("xls_excel4_workbook.xls",
     record(0x0409, struct.pack("<HHH", 0x0400, 0x0100, 0)) + record(CODEPAGE, struct.pack("<H", 1252)) +
     record(EOF_, b"") + old_worksheet(4))


# Workbooks of make_sheet_fixtures.py, damaged in ways the spreadsheet programs read through (a second
# DIMENSION record of far more cells, a number format longer than its record) and a text of 8300
# characters through three records.
SEGMENT_BOOK_ROWS = [["12.5", "管段", "0.9"], ["80", "雨水", "0.6"]]
EXPECTED["damaged_dimensions.xls"] = {"Sheet1": SEGMENT_BOOK_ROWS}
EXPECTED["damaged_number_format.xls"] = {"Sheet1": SEGMENT_BOOK_ROWS}
EXPECTED["long_text.xls"] = {"Sheet1": [["管" * 8300]]}


# --- Sheets listed as another kind, the BOF's version, compound files read as far as needed, long texts --

# Sheet1's SHEET record gives its kind as a chart (2), a macro sheet (1) or a VB module (6), while its
# substream is a worksheet's: both programs show its cells (Gnumeric leaves out the one listed as a
# module; LibreOffice shows it, and the reader follows LibreOffice), and Sheet2 keeps its own.
SHEET1_OWN, SHEET2_OWN = [["1", "100", "0.25"]], [["2", "101", "0.25"]]
for kind, name in [(2, "xls_sheet1_listed_as_chart.xls"), (1, "xls_sheet1_listed_as_macro.xls"),
                   (6, "xls_sheet1_listed_as_module.xls")]:
    recs = xlwt_book([("Sheet1", [(1, 100, 0.25)]), ("Sheet2", [(2, 101, 0.25)])])
    listed = next(rec for rec in recs if rec[0] == SHEET)
    listed[1] = listed[1][:5] + bytes([kind]) + listed[1][6:]
    save_stream(name, stream_of(recs).ljust(4096, b"\0"))
    EXPECTED[name] = {"Sheet1": SHEET1_OWN, "Sheet2": SHEET2_OWN}

# Sheet1 a chart indeed (its substream opens with a chart's BOF): both programs show it without cells, and
# Sheet2 with its own; the reader refuses the workbook naming Sheet1.
recs = xlwt_book([("Sheet1", [(1, 100, 0.25)]), ("Sheet2", [(2, 101, 0.25)])])
bofs = [i for i, rec in enumerate(recs) if rec[0] == BOF]
end = next(i for i in range(bofs[1], len(recs)) if recs[i][0] == EOF_)
recs[bofs[1]:end + 1] = [[BOF, recs[bofs[1]][1][:2] + struct.pack("<H", 0x0020) + recs[bofs[1]][1][4:]], [EOF_, b""]]
listed = next(rec for rec in recs if rec[0] == SHEET)
listed[1] = listed[1][:5] + bytes([2]) + listed[1][6:]
save_stream("xls_sheet1_chart.xls", stream_of(recs).ljust(4096, b"\0"))
EXPECTED["xls_sheet1_chart.xls"] = {"Sheet1": [], "Sheet2": SHEET2_OWN}

# A BIFF5 workbook (Gnumeric's BIFF7 in code page 936) whose BOF records give version 0x0580: LibreOffice
# reads it as BIFF5, as any version below 0x0600; Gnumeric reads it as BIFF8 and loses its texts.
def with_bof_version(stream, version):
    out, at = bytearray(stream), 0
    while at + 4 <= len(out):
        kind, size = struct.unpack_from("<HH", out, at)
        if kind == BOF:
            struct.pack_into("<H", out, at + 4, version)
        at += 4 + size
    return bytes(out)


save_stream("xls_biff5_bof_version_0580.xls", with_bof_version(biff7, 0x0580).ljust(4096, b"\0"), "Book")
EXPECTED["xls_biff5_bof_version_0580.xls"] = EXPECTED["xls_gnumeric_biff8.xls"]

# The header's list of allocation-table sectors holding a garbage value in a slot past its count, and the
# workbook stream's chain running one link past the stream's size (its last sector pointing back at its
# first, as a loop would): both programs read the cells, as the reader does, which looks at neither.
def header_slot_garbage(book):
    book = bytearray(book)
    struct.pack_into("<I", book, 0x4C + 4 * 36, 0xDEADBEEF)
    return bytes(book)


def chain_past_size(book):
    book = bytearray(book)
    shift = struct.unpack_from("<H", book, 0x1E)[0]
    size = 1 << shift
    fat = struct.unpack_from("<I", book, 0x4C)[0]
    directory = struct.unpack_from("<I", book, 0x30)[0]
    entry = size * (directory + 1) + 128
    assert book[entry:entry + 16] == "Workbook".encode("utf-16-le")
    start, length = struct.unpack_from("<II", book, entry + 116)
    chain = [start]
    for _ in range(-(-length // size) - 1):
        chain.append(struct.unpack_from("<I", book, size * (fat + 1) + 4 * chain[-1])[0])
    assert struct.unpack_from("<I", book, size * (fat + 1) + 4 * chain[-1])[0] == 0xFFFFFFFE
    struct.pack_into("<I", book, size * (fat + 1) + 4 * chain[-1], start)
    return bytes(book)


plain_segments = compound_file([("Workbook", segments.ljust(4096, b"\0"))], 9)
save("xls_header_slot_garbage.xls", header_slot_garbage(plain_segments))
EXPECTED["xls_header_slot_garbage.xls"] = {"Sheet1": SHEET1_ROWS}
save("xls_chain_past_size.xls", chain_past_size(plain_segments))
EXPECTED["xls_chain_past_size.xls"] = {"Sheet1": SHEET1_ROWS}

# Texts of 40,000 characters of one byte, more than a cell holds, in a LABEL record each: in a BIFF5
# workbook and in an Excel 4 worksheet. LibreOffice reads them whole (Gnumeric shows no cell of a record
# so long); the reader refuses them naming the cell, as it refuses such a text of BIFF8 and .xlsx.
def long_label(version):
    return [0x0204, old_cell(version, 0, 0) + struct.pack("<H", 40000) + b"y" * 40000]


LONG_ROWS = [["y" * 40000, "1200", "0.9"]]
recs = [[BOF, struct.pack("<HHHH", 0x0500, 0x0005, 0, 0)], [CODEPAGE, struct.pack("<H", 1252)],
        [SHEET, struct.pack("<IBBB", 0, 0, 0, 6) + b"Sheet1"], [EOF_, b""],
        [BOF, struct.pack("<HHHH", 0x0500, 0x0010, 0, 0)], long_label(5),
        [0x0203, old_cell(5, 0, 1) + struct.pack("<d", 1200)], [0x0203, old_cell(5, 0, 2) + struct.pack("<d", 0.9)], [EOF_, b""]]
save_stream("xls_biff5_long_text.xls", stream_of(recs), "Book")
save("xls_excel4_long_text.xls", b"".join(record(k, d) for k, d in [
    [0x0409, struct.pack("<HHH", 0x0400, 0x0010, 0)], long_label(4), [0x0203, old_cell(4, 0, 1) + struct.pack("<d", 1200)],
    [0x0203, old_cell(4, 0, 2) + struct.pack("<d", 0.9)], [EOF_, b""]]))


# --- What the spreadsheet programs show ----------------------------------------------------------------

views = SpreadsheetViews(WORK)
libreoffice_sheets, gnumeric_sheets = views.libreoffice_sheets, views.gnumeric_sheets


# Where Gnumeric shows something else: it names the second of two sheets of one name otherwise, and
# reads the texts of BIFF5 and of Excel 2 to 4 in code page 1252 whatever the workbook's code page
# ("管段" in GBK shows as "¹Ü¶Î"; Excel 2 to 4 texts are left out, SheetJS's too; its numbers it shows),
# and opens no workbook encrypted with CryptoAPI RC4 (RC4 under the default password it opens).
GNUMERIC_DIFFERS = {"xls_sheet_names_alike.xls", "xls_gnumeric_biff7_gbk.xls", "xls_root_r_biff5.xls",
                    "xls_biff5_bof_version_0580.xls", "xls_sheet1_listed_as_module.xls",
                    "xls_excel2_worksheet.xls", "xls_excel3_worksheet.xls", "xls_excel4_worksheet.xls",
                    "xls_sheetjs_biff3.xls", "xls_sheetjs_biff4.xls", "xls_default_password_cryptoapi.xls",
                    "xls_default_password_cryptoapi_40.xls"}
# LibreOffice gives the sheets the substreams in the order they come, not those at the places their
# SHEET records give: the sixty sheets without one take Sheet1's cells for the first of them.
# It also takes every CryptoAPI key as one of 128 bits, so it opens no workbook of a 40-bit key, as the
# format has them (checked by hand with another reader, the npm package officecrypto-tool).
# Where two SHEET records give one worksheet's BOF, LibreOffice reads that worksheet for both (Sheet2's
# cells in Sheet1's place, checked below); Gnumeric pairs them in order, which the reader follows.
LIBREOFFICE_DIFFERS = {"xls_sheets_without_substreams.xls", "xls_default_password_cryptoapi_40.xls",
                       "xls_sheets_sharing_an_offset.xls"}
# LibreOffice shows the numbers of damaged_number_format.xls through the damaged format ("敇敮慲", the
# bytes of "General" read two at a time): their values are compared.
AS_STORED = {"damaged_number_format.xls"}
for name, expected in EXPECTED.items():
    if name not in LIBREOFFICE_DIFFERS:
        shown = libreoffice_sheets(path_of(name), name not in AS_STORED)
        assert same_sheets(shown, expected, "*" not in expected), (name, "LibreOffice", shown)
    if name not in GNUMERIC_DIFFERS:
        shown = gnumeric_sheets(path_of(name))
        assert same_sheets(shown, expected, False), (name, "Gnumeric", shown)

# Gnumeric shows SheetJS's numbers; LibreOffice shows the texts of 40,000 characters whole.
for name in ("xls_sheetjs_biff3.xls", "xls_sheetjs_biff4.xls"):
    rows = list(gnumeric_sheets(path_of(name)).values())[0]
    assert [[float(v) for v in rows[0]], float(rows[1][0]), float(rows[1][2])] == [[12.5, 3000, 0.9], 80, 0.6], rows
assert libreoffice_sheets(path_of("xls_text_past_cell_limit.xls"))["Sheet1"][0] == ["y" * 40000, "1200", "0.9"]
for name in ("xls_biff5_long_text.xls", "xls_excel4_long_text.xls"):
    assert list(libreoffice_sheets(path_of(name)).values()) == [LONG_ROWS], name

# Gnumeric leaves out Sheet1 listed as a module; with 0x0580 in the BOF records, it reads the BIFF5
# records as BIFF8's: Sheet1 empty, its numbers (and others of no meaning) in a sheet of their own.
assert gnumeric_sheets(path_of("xls_sheet1_listed_as_module.xls")) == {"Sheet2": SHEET2_OWN}
assert gnumeric_sheets(path_of("xls_biff5_bof_version_0580.xls"))["Sheet1"] == []

assert libreoffice_sheets(path_of("xls_sheets_sharing_an_offset.xls")) == {"Sheet1": SHEET2_ROWS, "Sheet2": SHEET2_ROWS}

# Both show an error for the unknown code.
for shown in (libreoffice_sheets(path_of("xls_unknown_error_code.xls"))["Sheet1"],
              gnumeric_sheets(path_of("xls_unknown_error_code.xls"))["Sheet1"]):
    assert shown[1][1].startswith(("#", "Err:")), shown


# --- Records the import does not need, the kinds the BOF records give, texts of Excel 97 under Excel 5's version --

SEGMENT_ROW = [["12.5", "300", "0.9"]]
OTHER_ROW = [["1", "2", "3"]]


def segments_and_other(second):
    return xlwt_book([("Sheet1", [(12.5, 300, 0.9)]), (second, [(1, 2, 3)])])


# Encrypted under the default password: the SHEET record of the second sheet, 说明, two bytes (a
# character) short of its name; a shared-strings table that no cell uses cut short. Both programs show
# Sheet1's cells; LibreOffice names the sheet as far as its record goes ("说"), Gnumeric by its place.
recs = segments_and_other("说明")
[rec for rec in recs if rec[0] == SHEET][1][1] = [rec for rec in recs if rec[0] == SHEET][1][1][:-2]
save_stream("xls_default_password_sheet_name_cut.xls",
            encrypted(recs, rc4_method("VelvetSweatshop", bytes(range(200, 216)))).ljust(4096, b"\0"))
assert libreoffice_sheets(path_of("xls_default_password_sheet_name_cut.xls")) == {"Sheet1": SEGMENT_ROW, "说": OTHER_ROW}
assert gnumeric_sheets(path_of("xls_default_password_sheet_name_cut.xls")) == {"Sheet1": SEGMENT_ROW, "Sheet2": OTHER_ROW}

recs = xlwt_book([("Sheet1", [(12.5, 300, 0.9)])])
table = next(rec for rec in recs if rec[0] == SST)
assert table[1] == struct.pack("<II", 0, 0), table
table[1] = struct.pack("<IIHB", 2, 2, 1, 0) + b"a" + struct.pack("<HB", 50, 0) + b"abc"
save_stream("xls_default_password_unused_table_cut.xls",
            encrypted(recs, rc4_method("VelvetSweatshop", bytes(range(220, 236)))).ljust(4096, b"\0"))
for shown in (libreoffice_sheets(path_of("xls_default_password_unused_table_cut.xls")),
              gnumeric_sheets(path_of("xls_default_password_unused_table_cut.xls"))):
    assert shown == {"Sheet1": SEGMENT_ROW}, shown


def with_bof_kind(recs, which, kind):
    bofs = [rec for rec in recs if rec[0] == BOF]
    bofs[which][1] = bofs[which][1][:2] + struct.pack("<H", kind) + bofs[which][1][4:]
    return recs


# The globals' BOF giving a macro sheet (0x0040): LibreOffice passes over it and reads the first
# worksheet as Sheet1 (the name it gives a sheet of its own), Gnumeric as "Worksheet"; the reader reads
# the globals' records, Sheet1 and Sheet2 by their names.
save_stream("xls_globals_bof_of_macro_sheet.xls", stream_of(with_bof_kind(segments_and_other("Sheet2"), 0, 0x0040)).ljust(4096, b"\0"))
assert libreoffice_sheets(path_of("xls_globals_bof_of_macro_sheet.xls")) == {"Sheet1": SEGMENT_ROW}
assert gnumeric_sheets(path_of("xls_globals_bof_of_macro_sheet.xls")) == {"Worksheet": SEGMENT_ROW}

# Sheet1 listed as a worksheet, its substream's BOF giving a macro sheet: LibreOffice shows its cells (a
# macro sheet's, as a worksheet's), Gnumeric none.
save_stream("xls_sheet1_bof_of_macro_sheet.xls", stream_of(with_bof_kind(segments_and_other("Sheet2"), 1, 0x0040)).ljust(4096, b"\0"))
assert libreoffice_sheets(path_of("xls_sheet1_bof_of_macro_sheet.xls")) == {"Sheet1": SEGMENT_ROW, "Sheet2": OTHER_ROW}
assert gnumeric_sheets(path_of("xls_sheet1_bof_of_macro_sheet.xls")) == {"Sheet1": [], "Sheet2": OTHER_ROW}

# A workbook of Excel 97's records whose BOF records give version 0x0000, which reads as Excel 5's: "abc"
# in B1 (a LABEL record) read in Excel 5's form is "\0ab", which both programs show as an empty cell,
# and "管段" in C1 LibreOffice shows garbled ("\x01¡"), Gnumeric empty. The reader refuses the workbook, naming the BOF record and the
# first text of Excel 97's form, Sheet1's SHEET record (at byte 907).
recs = xlwt_book([("Sheet1", [(12.5, "abc", "管段")])])
texts = iter([b"\x03\x00\x00abc", b"\x02\x00\x01" + "管段".encode("utf-16-le")])
recs = [[0x0204, d[:6] + next(texts)] if k == 0x00FD else [k, d] for k, d in recs]
recs = [[k, struct.pack("<H", 0) + d[2:]] if k == BOF else [k, d] for k, d in recs]
stream = stream_of(recs)
places = [0]
for kind, data in recs:
    places.append(places[-1] + 4 + len(data))
assert [at for at, (kind, _) in zip(places, recs) if kind == SHEET] == [907] and [k for k, _ in recs].count(0x0204) == 2
save_stream("xls_biff8_bof_version_0000.xls", stream.ljust(4096, b"\0"))
for shown in (libreoffice_sheets(path_of("xls_biff8_bof_version_0000.xls")), gnumeric_sheets(path_of("xls_biff8_bof_version_0000.xls"))):
    row = (list(shown.values())[0][0] + ["", ""])[:3]
    assert row[0] == "12.5" and row[1] == "" and row[2] != "管段", shown

