#!/usr/bin/python3
"""Writes the .xlsx workbooks of other programs that the spreadsheet tests read (tests/data/foreign_*.xlsx).

Each is made by the program named beside it: Gnumeric's ssconvert, Info-ZIP's zip, Python's zipfile,
xlsxwriter, and the JavaScript writers SheetJS (npm package xlsx) and ExcelJS (npm package exceljs); the
damaged ones and those holding values at their edges are checked against what LibreOffice shows, and
the zip64 packages written byte by byte against Info-ZIP's unzip and Gnumeric.
Needs Debian's gnumeric, zip, unzip, python3-xlsxwriter, nodejs, npm and libreoffice-calc-nogui (apt-get
install gnumeric zip unzip python3-xlsxwriter nodejs npm libreoffice-calc-nogui); the JavaScript packages
are installed into a temporary folder. Run it with the system Python:
    /usr/bin/python3 scripts/make_foreign_workbooks.py
The tests only read the files it wrote, so none of these programs is needed to build or test.
"""
import atexit
import io
import os
import shutil
import struct
import subprocess
import tempfile
import zlib
import zipfile

import xlsxwriter

from spreadsheet_views import SpreadsheetViews, same_sheets

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data")
work = tempfile.mkdtemp(prefix="quillmere-foreign-")
# The work folder goes however the script ends, a failed check included.
atexit.register(shutil.rmtree, work, ignore_errors=True)


def out(name):
    return os.path.join(HERE, "foreign_" + name)


# A segment list (length, area, runoff coefficient) as a spreadsheet program leaves it.
SEGMENTS = [(120, 12.5, 0.9), ("管段甲", 2800, 0.6), (45, 0.125, 1)]


def segment_workbook(path):
    book = xlsxwriter.Workbook(path)
    book.set_properties({"created": __import__("datetime").datetime(2024, 1, 1)})
    sheet = book.add_worksheet("Sheet1")
    for r, row in enumerate(SEGMENTS):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    book.close()


# Gnumeric writes every entry with a zip64 extra field in its local header.
csv = os.path.join(work, "segments.csv")
with open(csv, "w", encoding="utf-8") as f:
    f.write("".join(",".join(str(v) for v in row) + "\n" for row in SEGMENTS))
subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:xlsx2", csv, out("gnumeric.xlsx")], check=True,
               stderr=subprocess.DEVNULL)

# A workbook unpacked and packed again with Info-ZIP's zip: its Unix time and owner fields (UT, ux) on
# every entry and folder entries; then streamed through a pipe, which writes data descriptors, once
# deflated and once stored.
plain = os.path.join(work, "plain.xlsx")
segment_workbook(plain)
unpacked = os.path.join(work, "unpacked")
with zipfile.ZipFile(plain) as z:
    z.extractall(unpacked)
# Every file and folder dated 1 January 2024 (UTC, as zip's times are taken below), so that a new run
# writes the same bytes.
FIXED_TIME = 1704067200
for folder, folders, files in os.walk(unpacked):
    for name in folders + files:
        os.utime(os.path.join(folder, name), (FIXED_TIME, FIXED_TIME))
os.utime(unpacked, (FIXED_TIME, FIXED_TIME))
UTC = dict(os.environ, TZ="UTC")
def fixed_access_times(data):
    """The package `data` with the access time in each local header's Unix time field (UT), which zip
    takes from the file it has just read (so anew at every run), set to the fixed time."""
    data = bytearray(data)
    end = data.rindex(b"PK\x05\x06")
    count, _, record = struct.unpack_from("<HLL", data, end + 10)
    for _ in range(count):
        names, extras, comment = struct.unpack_from("<3H", data, record + 28)
        local = struct.unpack_from("<L", data, record + 42)[0]
        name, extra = struct.unpack_from("<HH", data, local + 26)
        block = local + 30 + name
        while block + 4 <= local + 30 + name + extra:
            tag, size = struct.unpack_from("<HH", data, block)
            if tag == 0x5455 and size >= 9 and data[block + 4] & 2:
                struct.pack_into("<L", data, block + 9, FIXED_TIME)
            block += 4 + size
        record += 46 + names + extras + comment
    return bytes(data)


for name, options in [("zip_rezipped.xlsx", ["-r", "-q"]), ("zip_streamed.xlsx", ["-r", "-q", "-fd"]),
                      ("zip_streamed_stored.xlsx", ["-r", "-q", "-0", "-fd"])]:
    target = out(name)
    if os.path.exists(target):
        os.remove(target)
    if "-fd" in options:
        options = [o for o in options if o != "-fd"]
        packed = subprocess.run(["zip"] + options + ["-", "."], cwd=unpacked, check=True, stdout=subprocess.PIPE, env=UTC).stdout
        with open(target, "wb") as f:
            f.write(fixed_access_times(packed))
    else:
        subprocess.run(["zip"] + options + [target, "."], cwd=unpacked, check=True, env=UTC)
        with open(target, "rb") as f:
            packed = f.read()
        with open(target, "wb") as f:
            f.write(fixed_access_times(packed))


# Python's zipfile, written to a stream it cannot seek (so with data descriptors), each entry given an
# extra field of an NTFS time block and a private block of 3,000 bytes, and the first one a zip64 block.
class Unseekable(io.RawIOBase):
    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


ntfs = struct.pack("<HHIHH3Q", 0x000A, 32, 0, 1, 24, 133_000_000_000_000_000, 133_000_000_000_000_000,
                   133_000_000_000_000_000)
private = struct.pack("<HH", 0x6C71, 3000) + bytes(range(256)) * 11 + bytes(184)
stream = Unseekable()
with zipfile.ZipFile(plain) as source, zipfile.ZipFile(stream, "w", zipfile.ZIP_DEFLATED) as target:
    for i, info in enumerate(source.infolist()):
        copy = zipfile.ZipInfo(info.filename, date_time=(2024, 1, 1, 0, 0, 0))
        copy.compress_type = zipfile.ZIP_DEFLATED
        copy.extra = ntfs + private
        with target.open(copy, "w", force_zip64=(i == 0)) as entry:
            entry.write(source.read(info))
with open(out("zipfile_extra_fields.xlsx"), "wb") as f:
    f.write(bytes(stream.data))

# The JavaScript writers: SheetJS keeps dates as ISO 8601 text (cells of type "d"); ExcelJS writes a
# number that is none as "NaN" and "Infinity", and a text formula whose result is empty as <v></v>.
js = os.path.join(work, "js")
os.makedirs(js)
subprocess.run(["npm", "install", "--silent", "--prefix", js, "xlsx@0.18.5", "exceljs@4.4.0"], check=True)
with open(os.path.join(js, "write.js"), "w") as f:
    f.write("""
const XLSX = require('xlsx');
const ExcelJS = require('exceljs');
const [dates, dates1904, numbers] = process.argv.slice(2);
for (const [path, date1904] of [[dates, false], [dates1904, true]]) {
  const sheet = XLSX.utils.aoa_to_sheet([
    [new Date(Date.UTC(2023, 2, 15)), new Date(Date.UTC(2023, 2, 15, 6)), 12.5],
    [new Date(Date.UTC(1899, 11, 30, 18)), new Date(Date.UTC(2000, 0, 1, 12, 30, 45)), 'text'],
  ], {cellDates: true});
  const book = XLSX.utils.book_new();
  book.Workbook = {WBProps: {date1904}};
  XLSX.utils.book_append_sheet(book, sheet, 'Sheet1');
  XLSX.writeFile(book, path, {cellDates: true});
}
const book = new ExcelJS.Workbook();
book.created = book.modified = new Date(Date.UTC(2024, 0, 1));
const sheet = book.addWorksheet('Sheet1');
sheet.getCell('A1').value = 12.5;
sheet.getCell('B1').value = NaN;
sheet.getCell('C1').value = Infinity;
sheet.getCell('A2').value = 20;
sheet.getCell('B2').value = 1200;
sheet.getCell('C2').value = 0.9;
sheet.getCell('A3').value = 30;
sheet.getCell('B3').value = {formula: '""', result: ''};
sheet.getCell('C3').value = 0.9;
book.xlsx.writeFile(numbers);
""")
subprocess.run(["node", os.path.join(js, "write.js"), out("sheetjs_dates.xlsx"), out("sheetjs_dates_1904.xlsx"),
                os.path.join(work, "exceljs.xlsx")], check=True, cwd=js)
shutil.copy(os.path.join(work, "exceljs.xlsx"), out("exceljs_nan.xlsx"))

# The same ExcelJS workbook without its NaN and Infinity: the empty text formula alone.
with zipfile.ZipFile(out("exceljs_nan.xlsx")) as source, \
        zipfile.ZipFile(out("exceljs_empty_text_formula.xlsx"), "w", zipfile.ZIP_DEFLATED) as target:
    for info in source.infolist():
        data = source.read(info)
        if info.filename == "xl/worksheets/sheet1.xml":
            data = data.replace(b'<c r="B1"><v>NaN</v></c><c r="C1"><v>Infinity</v></c>',
                                b'<c r="B1"><v>1200</v></c><c r="C1"><v>0.9</v></c>')
            assert b"NaN" not in data
        target.writestr(info, data)


# Carriage returns as Excel writes them in shared strings (_x000D_, which xlsxwriter writes too), and
# as a character reference in an inline string, put into xlsxwriter's worksheet by hand.
returns = os.path.join(work, "returns.xlsx")
book = xlsxwriter.Workbook(returns)
book.set_properties({"created": __import__("datetime").datetime(2024, 1, 1)})
sheet = book.add_worksheet("Sheet1")
sheet.write_string(0, 0, "共享\r\n文字")
sheet.write_number(0, 1, 1)
sheet.write_number(1, 1, 2)
book.close()
with zipfile.ZipFile(returns) as source, zipfile.ZipFile(out("carriage_returns.xlsx"), "w", zipfile.ZIP_DEFLATED) as target:
    for info in source.infolist():
        data = source.read(info)
        if info.filename == "xl/worksheets/sheet1.xml":
            before = data
            data = data.replace(b'<c r="B2"><v>2</v></c>',
                                b'<c r="A2" t="inlineStr"><is><t>inline&#13;text</t></is></c><c r="B2"><v>2</v></c>')
            assert data != before
        if info.filename == "xl/sharedStrings.xml":
            assert b"_x000D_" in data
        target.writestr(info, data)


# Damaged packages, from the segment workbook: records beside its own that point at an entry's local
# header (60 of them), into another entry's data, or repeat a name.
def records(data):
    """The end record's fields and the central directory's records (as bytes) of a zip file."""
    end = data.rindex(b"PK\x05\x06")
    fields = list(struct.unpack_from("<4s4H2LH", data, end))
    count, size, offset = fields[4], fields[5], fields[6]
    out_, at = [], offset
    for _ in range(count):
        n, m, k = struct.unpack_from("<3H", data, at + 28)
        out_.append(bytearray(data[at:at + 46 + n + m + k]))
        at += 46 + n + m + k
    return fields, data[:offset], out_


def repack(fields, body, central):
    directory = b"".join(central)
    fields[3] = fields[4] = len(central)
    fields[5], fields[6] = len(directory), len(body)
    fields[7] = 0
    return body + directory + struct.pack("<4s4H2LH", *fields)


def renamed(record, name):
    n = struct.unpack_from("<H", record, 28)[0]
    record = bytearray(record[:46]) + name + record[46 + n:]
    struct.pack_into("<H", record, 28, len(name))
    return record


def dated(name):
    """An entry as zipfile writes one given by its name, but dated 1 January 2024 instead of now."""
    info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    info.external_attr = 0o600 << 16
    return info


# An energy table with an image of 200 kB that does not compress: 60 records share its local header.
energy = os.path.join(work, "energy.xlsx")
book = xlsxwriter.Workbook(energy)
book.set_properties({"created": __import__("datetime").datetime(2024, 1, 1)})
sheet = book.add_worksheet("Sheet1")
sheet.write_string(0, 0, "建筑能耗表")
sheet.write_string(1, 0, "序号")
book.close()
with zipfile.ZipFile(energy) as source, zipfile.ZipFile(os.path.join(work, "energy_media.xlsx"), "w") as target:
    for info in source.infolist():
        target.writestr(info, source.read(info), zipfile.ZIP_DEFLATED)
    target.writestr(dated("xl/media/noise.bin"), bytes((i * 7919 + (i >> 8) * 104729) % 251 for i in range(200_000)),
                    zipfile.ZIP_STORED)
data = open(os.path.join(work, "energy_media.xlsx"), "rb").read()
fields, body, central = records(data)
noise = next(r for r in central if r.endswith(b"xl/media/noise.bin"))
central += [renamed(noise, b"xl/media/noise%02d.bin" % i) for i in range(60)]
with open(out("zip_shared_local_header.xlsx"), "wb") as f:
    f.write(repack(fields, body, central))

# A stored entry whose data holds a whole entry of its own, named by a record of its own.
inner = zipfile.ZipInfo("xl/hidden.xml", date_time=(2024, 1, 1, 0, 0, 0))
hidden = io.BytesIO()
with zipfile.ZipFile(hidden, "w") as z:
    z.writestr(inner, b"<hidden/>")
hidden_fields, hidden_body, hidden_central = records(hidden.getvalue())
with zipfile.ZipFile(energy) as source, zipfile.ZipFile(os.path.join(work, "energy_nested.xlsx"), "w") as target:
    for info in source.infolist():
        target.writestr(info, source.read(info), zipfile.ZIP_DEFLATED)
    target.writestr(dated("xl/media/holder.bin"), hidden_body, zipfile.ZIP_STORED)
data = open(os.path.join(work, "energy_nested.xlsx"), "rb").read()
fields, body, central = records(data)
holder = next(r for r in central if r.endswith(b"xl/media/holder.bin"))
holder_offset = struct.unpack_from("<L", holder, 42)[0]
holder_data = holder_offset + 30 + struct.unpack_from("<H", body, holder_offset + 26)[0] + \
    struct.unpack_from("<H", body, holder_offset + 28)[0]
assert body[holder_data:holder_data + 4] == b"PK\x03\x04"
nested = bytearray(hidden_central[0])
struct.pack_into("<L", nested, 42, holder_data)
central.append(nested)
with open(out("zip_overlapping_entries.xlsx"), "wb") as f:
    f.write(repack(fields, body, central))

# Two entries named xl/worksheets/sheet1.xml, and two whose names differ in the case of letters only.
for name, second in [("zip_repeated_name.xlsx", "xl/worksheets/sheet1.xml"),
                     ("zip_repeated_name_case.xlsx", "xl/worksheets/Sheet1.xml")]:
    with zipfile.ZipFile(plain) as source, zipfile.ZipFile(out(name), "w", zipfile.ZIP_DEFLATED) as target:
        for info in source.infolist():
            target.writestr(info, source.read(info))
        sheet = source.read("xl/worksheets/sheet1.xml").replace(b"<v>120</v>", b"<v>999</v>")
        target.writestr(zipfile.ZipInfo(second, date_time=(2024, 1, 1, 0, 0, 0)), sheet)


# --- Workbooks that are damaged, or hold values at their edges, checked against what LibreOffice and
# Gnumeric show ------------------------------------------------------------------------------------------
views = SpreadsheetViews(work)


def rewritten(source, target, change):
    """A copy of the package `source` with each entry's data as `change(name, data)` gives it (None drops
    the entry), each entry stored or deflated as before."""
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as copy:
        for info in original.infolist():
            data = change(info.filename, original.read(info))
            if data is not None:
                copy.writestr(info, data)


# Sheet1 listed before Sheet2, its part gone from the package: LibreOffice shows Sheet1 empty; the
# reader refuses the workbook naming Sheet1 and the part, and does not take Sheet2's cells for its own.
two = os.path.join(work, "two.xlsx")
book = xlsxwriter.Workbook(two)
book.set_properties({"created": __import__("datetime").datetime(2024, 1, 1)})
book.add_worksheet("Sheet1").write_row(0, 0, [12.5, 1200, 0.9])
book.add_worksheet("Sheet2").write_row(0, 0, [999, 999, 999])
book.close()
rewritten(two, out("sheet1_part_missing.xlsx"), lambda name, data: None if name == "xl/worksheets/sheet1.xml" else data)
shown = views.libreoffice_sheets(out("sheet1_part_missing.xlsx"))
assert shown.get("Sheet1") == [] and same_sheets(shown, {"Sheet2": [["999", "999", "999"]]}, False), shown

# Sheet1 a chart sheet before the worksheet Sheet2: both programs show Sheet1 without cells; the reader
# refuses it by its name and does not take Sheet2 in its place.
book = xlsxwriter.Workbook(out("sheet1_chart.xlsx"))
book.set_properties({"created": __import__("datetime").datetime(2024, 1, 1)})
chartsheet = book.add_chartsheet("Sheet1")
worksheet = book.add_worksheet("Sheet2")
worksheet.write_row(0, 0, [2, 101, 0.25])
chart = book.add_chart({"type": "column"})
chart.add_series({"values": "=Sheet2!$A$1:$C$1"})
chartsheet.set_chart(chart)
book.close()
for shown in (views.libreoffice_sheets(out("sheet1_chart.xlsx")), views.gnumeric_sheets(out("sheet1_chart.xlsx"))):
    assert shown == {"Sheet1": [], "Sheet2": [["2", "101", "0.25"]]}, shown

# The workbook's relationships part garbled in its stored bytes, its CRC left as it was: a damaged
# package to LibreOffice, which shows no sheet of it.
with zipfile.ZipFile(plain) as source, zipfile.ZipFile(os.path.join(work, "stored_rels.xlsx"), "w", zipfile.ZIP_DEFLATED) as target:
    for info in source.infolist():
        target.writestr(info, source.read(info),
                        zipfile.ZIP_STORED if info.filename == "xl/_rels/workbook.xml.rels" else zipfile.ZIP_DEFLATED)
garbled = bytearray(open(os.path.join(work, "stored_rels.xlsx"), "rb").read())
rels_at = garbled.index(b"Target=\"worksheets/sheet1.xml\"")
garbled[rels_at + 8:rels_at + 18] = b"worksheetz"
with open(out("rels_crc.xlsx"), "wb") as f:
    f.write(bytes(garbled))
try:
    shown = views.libreoffice_sheets(out("rels_crc.xlsx"))
except subprocess.CalledProcessError:
    shown = {}
assert "Sheet1" not in shown or shown["Sheet1"] != [["120", "12.5", "0.9"]], shown

# Values at their edges: the largest double written to 15 digits as a Perl writer writes it (rounding
# past the largest double), and booleans of 2, 0 and -0.5; LibreOffice shows the largest double and
# TRUE for any number but 0.
edge_values = (b'<row r="1"><c r="A1"><v>1.79769313486232e+308</v></c><c r="B1" t="b"><v>2</v></c>'
               b'<c r="C1" t="b"><v>0</v></c></row><row r="2"><c r="A2"><v>-1.79769313486232E+308</v></c>'
               b'<c r="B2" t="b"><v>-0.5</v></c><c r="C2"><v>0.9</v></c></row>')
rewritten(plain, out("edge_values.xlsx"),
          lambda name, data: data[:data.index(b"<sheetData>") + 11] + edge_values + data[data.index(b"</sheetData>"):]
          if name == "xl/worksheets/sheet1.xml" else data)
shown = views.libreoffice_sheets(out("edge_values.xlsx"), False)["Sheet1"]
assert [float(shown[0][0]), shown[0][1:], float(shown[1][0]), shown[1][1], float(shown[1][2])] == [
    1.7976931348623157e308, ["TRUE", "FALSE"], -1.7976931348623157e308, "TRUE", 0.9], shown

# Booleans whose values are no 0 or 1, in column A, each row's number in column B. LibreOffice reads the
# number a value starts with (after blanks; "INF" after a sign, "NaN"), TRUE unless it is 0, and FALSE
# for a value that starts with no number ("true" among them): so does the reader, but for the word
# "true", XML Schema's form of the value, which it reads as TRUE as Gnumeric does. Gnumeric reads every
# value as TRUE but those starting with "0" (checked below): the two disagree on the values marked.
BOOLEANS = [("2e308", "TRUE"), ("INF", "TRUE"), ("-INF", "TRUE"), ("+INF", "TRUE"), ("INFINITY", "TRUE"),
            ("NaN", "TRUE"), ("1e", "TRUE"), ("1,5", "TRUE"), ("1e309", "TRUE"), ("-1e309", "TRUE"), ("+1", "TRUE"),
            (".5", "TRUE"), ("5.", "TRUE"), (" 1 ", "TRUE"), ("\t1", "TRUE"), ("1.5e", "TRUE"), ("1 2", "TRUE"),
            ("0.5abc", "TRUE"), ("4.9e-324", "TRUE"), ("2.5e-324", "TRUE"), ("-0.5", "TRUE"), ("2", "TRUE"),
            ("true", "FALSE"), ("TRUE", "FALSE"), ("false", "FALSE"), ("abc", "FALSE"), ("t", "FALSE"),
            ("Infinity", "FALSE"), ("inf", "FALSE"), ("-NaN", "FALSE"), ("NAN", "FALSE"), ("0x1", "FALSE"),
            ("0.0", "FALSE"), ("-0", "FALSE"), ("-.0", "FALSE"), ("0e5", "FALSE"), (" 0 ", "FALSE"), ("0,5", "FALSE"),
            ("1e-400", "FALSE"), ("1e-324", "FALSE"), ("e5", "FALSE"), ("-", "FALSE"), (".", "FALSE"), ("+-1", "FALSE"),
            (".e1", "FALSE"), ("abc1", "FALSE"), ("\uff11", "FALSE"), ("0", "FALSE")]
boolean_rows = "".join('<row r="%d"><c r="A%d" t="b"><v>%s</v></c><c r="B%d"><v>%d</v></c></row>' % (
    i + 1, i + 1, value.replace("&", "&amp;").replace("<", "&lt;"), i + 1, i + 1) for i, (value, _) in enumerate(BOOLEANS))
rewritten(plain, out("booleans.xlsx"),
          lambda name, data: data[:data.index(b"<sheetData>") + 11] + boolean_rows.encode() + data[data.index(b"</sheetData>"):]
          if name == "xl/worksheets/sheet1.xml" else data)
shown = views.libreoffice_sheets(out("booleans.xlsx"), False)["Sheet1"]
assert [row[0] for row in shown] == [read for _, read in BOOLEANS], shown
shown = views.gnumeric_sheets(out("booleans.xlsx"))["Sheet1"]
assert [row[0] for row in shown] == ["FALSE" if value.startswith("0") else "TRUE" for value, _ in BOOLEANS], shown

# Formula cells typed as inline strings, their results in <v> (A2, 40) or in <is> (B3, "ab"): Gnumeric
# shows the results stored, LibreOffice computes the formulas again, which give the same.
rewritten(plain, out("inline_string_formulas.xlsx"), lambda name, data: data.replace(
    b'<c r="A2" t="s"><v>0</v></c>', b'<c r="A2" t="inlineStr"><f>20*2</f><v>40</v></c>').replace(
    b'<c r="B3"><v>0.125</v></c>', b'<c r="B3" t="inlineStr"><f>"a"&amp;"b"</f><is><t>ab</t></is></c>')
    if name == "xl/worksheets/sheet1.xml" else data)
with zipfile.ZipFile(out("inline_string_formulas.xlsx")) as z:
    assert z.read("xl/worksheets/sheet1.xml").count(b'inlineStr"><f>') == 2
INLINE_FORMULA_ROWS = [["120", "12.5", "0.9"], ["40", "2800", "0.6"], ["45", "ab", "1"]]
for shown in (views.libreoffice_sheets(out("inline_string_formulas.xlsx")), views.gnumeric_sheets(out("inline_string_formulas.xlsx"))):
    assert same_sheets(shown, {"Sheet1": INLINE_FORMULA_ROWS}, False), shown

# The shared strings cut short inside an item: no well-formed XML.
rewritten(plain, out("shared_strings_cut.xlsx"),
          lambda name, data: data[:data.index(b"</t>")] if name == "xl/sharedStrings.xml" else data)


# Dates of type "d" as ISO 8601 texts, each read as LibreOffice reads it (its values to 15 digits, as it
# shows them): whole seconds whatever digits of a fraction follow them, a zone of whole hours taking the
# time to UTC, 24:00:00 the next day's start. Gnumeric reads no such date.
ISO_DATES = [("2014-01-16T15:59:59.99999979045242400", "41655.6666550926"),
             ("2014-01-16T15:59:59.999999790", "41655.6666550926"), ("2023-03-15T06:00:00.500", "45000.25"),
             ("2023-03-15T06:00:00,5", "45000.25"), ("2023-03-15T06:00:59.9999999999", "45000.2506828704"),
             ("2023-03-15t06:00:00z", "45000.25"), ("2023-03-15T24:00:00", "45001"), ("2023-03-15T24:00:00.000", "45001"),
             ("2023-03-15T06:00:00+08:00", "44999.9166666667"), ("2023-03-15T23:00:00.25-12:00", "45001.4583333333"),
             ("2023-03-15+08:00", "44999.6666666667"), ("2023-03-15T24:00:00+08:00", "45000.6666666667"),
             (" 2023-03-15T06:00:00Z ", "45000.25"), ("1899-12-30T00:00:00", "0")]
iso_rows = "".join('<row r="%d"><c r="A%d" t="d"><v>%s</v></c><c r="B%d"><v>%d</v></c></row>' % (
    i + 1, i + 1, value, i + 1, i + 1) for i, (value, _) in enumerate(ISO_DATES))
rewritten(plain, out("iso_dates.xlsx"),
          lambda name, data: data[:data.index(b"<sheetData>") + 11] + iso_rows.encode() + data[data.index(b"</sheetData>"):]
          if name == "xl/worksheets/sheet1.xml" else data)
shown = views.libreoffice_sheets(out("iso_dates.xlsx"), False)["Sheet1"]
assert [row[0] for row in shown] == [serial for _, serial in ISO_DATES], shown

# Values of date cells as LibreOffice shows them: the serial number of what it reads as a date, the
# text of anything else, without the blanks and controls at its ends nor the spaces U+2000 to U+200B,
# U+2028 and U+2029: a time alone, a space for the "T", a zone without its colon or minutes, a time
# without its seconds, a day the calendar does not have. A year of any digits makes a date, one before
# the common era after a "-" ("-0001" is 2 BC). LibreOffice wraps a year past 32,767 round (32768 shows as
# -32768), and counts many dates before the common era a day late (29 February of 5 BC, "-0004", a leap
# year, as 1 March): the reader counts both as ISO 8601 does (the third value of their rows). Gnumeric
# shows the number each value starts with, dates and texts alike.
ISO_DATE_TEXTS = [
    ("12:30:00", "12:30:00"), ("12:30", "12:30"), ("12:30:00Z", "12:30:00Z"), ("2023-03-15 06:00:00", "2023-03-15 06:00:00"),
    ("2023-03-15T06:00:00+0800", "2023-03-15T06:00:00+0800"), ("2023-03-15T06:00:00+08", "2023-03-15T06:00:00+08"),
    ("2023-03-15+0800", "2023-03-15+0800"), ("2023-03-15T06:00", "2023-03-15T06:00"), ("2023-03-15T", "2023-03-15T"),
    ("2023-3-15", "2023-3-15"), ("+2023-03-15", "+2023-03-15"), ("0000-01-01", "0000-01-01"), ("2023-02-29", "2023-02-29"),
    ("1900-02-29", "1900-02-29"), ("2100-02-29", "2100-02-29"), ("-0005-02-29", "-0005-02-29"),
    ("2023-03-15T24:00:00.5", "2023-03-15T24:00:00.5"), ("2023-03-15T24:01:00", "2023-03-15T24:01:00"),
    ("2023-03-15T24:00:00.000000001", "2023-03-15T24:00:00.000000001"),
    ("2023-03-15T06:00:00+15:00", "2023-03-15T06:00:00+15:00"), ("2023-03-15T06:00:00+08:60", "2023-03-15T06:00:00+08:60"),
    ("2023-03-15T06:00:00-14:01", "2023-03-15T06:00:00-14:01"), ("2023-03-15T06:00:60", "2023-03-15T06:00:60"),
    ("2023-03-15T06:00:00.", "2023-03-15T06:00:00."), ("2023-03-15T06:00:00 Z", "2023-03-15T06:00:00 Z"), (" 12:30 ", "12:30"),
    ("\t12:30\u2028", "12:30"), ("\u00a02023-03-15", "\u00a02023-03-15"), ("\uff12\uff10\uff12\uff13-03-15", "\uff12\uff10\uff12\uff13-03-15"),
    ("_x0032_023-03-15", "_x0032_023-03-15"),
    ("23-03-15", "-685485"), ("123-03-15", "-648961"), ("1-01-01", "-693593"), ("02023-03-15", "45000"),
    ("-0001-01-01", "-694324"), ("-2023-03-15", "-1432771"), ("-0004-02-29", "-695360", "-695361"), ("1900-02-28", "60"), ("1900-03-01", "61"),
    ("10000-01-01", "2958466"), ("32767-12-31", "11274306"), ("32768-01-01", "-12662224", "11274307"),
    ("\u20002023-03-15\u200b", "45000"), ("2023-03-15T06:00:00\u2028", "45000.25"), ("2023-03-15T24:00:00.0000000001", "45001"),
    ("2023-03-15T06:00:00-14:00", "45000.8333333333"), ("2023-03-15Z", "45000")]
date_text_rows = "".join('<row r="%d"><c r="A%d" t="d"><v>%s</v></c><c r="B%d"><v>%d</v></c></row>' % (
    i + 1, i + 1, value.replace("\t", "&#9;"), i + 1, i + 1) for i, (value, *_) in enumerate(ISO_DATE_TEXTS))
rewritten(plain, out("iso_date_texts.xlsx"),
          lambda name, data: data[:data.index(b"<sheetData>") + 11] + date_text_rows.encode() + data[data.index(b"</sheetData>"):]
          if name == "xl/worksheets/sheet1.xml" else data)
shown = views.libreoffice_sheets(out("iso_date_texts.xlsx"), False)["Sheet1"]
assert [row[0] for row in shown] == [libreoffice for _, libreoffice, *_ in ISO_DATE_TEXTS], shown
shown = views.gnumeric_sheets(out("iso_date_texts.xlsx"))["Sheet1"]
assert [shown[0][0], shown[3][0], shown[30][0]] == ["12", "2023", "23"], shown

# A strict workbook in the 1904 date system whose extensions hold an <x14:workbookPr/> without the
# attribute, as the spreadsheet program on Windows writes it: LibreOffice counts its dates from 1904
# (15 June 2009 is day 38,517), the fraction of a second of the second left out. Gnumeric opens no
# strict workbook.
STRICT = [(b"http://schemas.openxmlformats.org/spreadsheetml/2006/main", b"http://purl.oclc.org/ooxml/spreadsheetml/main"),
          (b"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
           b"http://purl.oclc.org/ooxml/officeDocument/relationships")]
EXTENSIONS = (b'<extLst><ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" '
              b'xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main"><x15:workbookPr chartTrackingRefBase="1"/>'
              b'</ext><ext uri="{B58B0392-4F1F-4190-BB64-5DF3571DCE5F}" '
              b'xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"><x14:workbookPr/></ext></extLst>')
strict_rows = (b'<row r="1"><c r="A1" t="d"><v>2009-06-15</v></c><c r="B1" t="d"><v>2014-01-16T15:59:59.99999979045242400</v></c>'
               b'<c r="C1"><v>12.5</v></c></row>')


def strict_1904(name, data):
    if name == "xl/worksheets/sheet1.xml":
        data = data[:data.index(b"<sheetData>") + 11] + strict_rows + data[data.index(b"</sheetData>"):]
    if name == "xl/workbook.xml":
        data = data.replace(b'<workbookPr defaultThemeVersion="124226"/>', b'<workbookPr date1904="1"/>')
        data = data.replace(b"<workbook ", b'<workbook conformance="strict" ').replace(b"</workbook>", EXTENSIONS + b"</workbook>")
        assert b'date1904="1"' in data and b"<x14:workbookPr/>" in data, data
    if name != "[Content_Types].xml":
        for transitional, strict in STRICT:
            data = data.replace(transitional, strict)
    return data


rewritten(plain, out("strict_dates_1904.xlsx"), strict_1904)
shown = views.libreoffice_sheets(out("strict_dates_1904.xlsx"), False)["Sheet1"]
assert shown == [["38517", "40193.6666550926", "12.5"]], shown



# Shared strings and inline strings holding elements of other namespaces, as markup-compatibility
# alternatives (mc:AlternateContent) and other programs' extensions put them there: only the <t> of an
# item and those of its <r> runs, in the spreadsheet's namespace, make its text. The table also starts
# with an item of another namespace (<o:si>), which is none. Each row holds a shared string in A, the
# same item as an inline string in B, and the row's number in C. Both programs show the texts below but
# for the rows marked, where Gnumeric leaves out a <t> of the strict namespace (it reads no strict
# workbook), and takes a <t> of another namespace's run or of no namespace, and the text of an element
# inside a <t>.
OTHER = 'xmlns:o="urn:quillmere:other"'
MCE = 'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"'
FOREIGN_ITEMS = [
    ('<mc:AlternateContent %s><mc:Choice Requires="x14"><t>ddd</t></mc:Choice><mc:Fallback><t>eee</t></mc:Fallback>'
     '</mc:AlternateContent><t>abc</t>' % MCE, "abc", None),
    ('<mc:AlternateContent %s><mc:Choice Requires="x12ac"><t>ddd</t></mc:Choice><mc:Fallback><t>eee</t></mc:Fallback>'
     '</mc:AlternateContent><t>abc</t>' % MCE, "abc", None),
    ('<mc:AlternateContent %s><mc:Fallback><t>eee</t></mc:Fallback></mc:AlternateContent><t>abc</t>' % MCE, "abc", None),
    ('<o:ext %s><t>ddd</t></o:ext><t>abc</t>' % OTHER, "abc", None),
    ('<o:t %s>ddd</o:t><t>abc</t>' % OTHER, "abc", None),
    ('<r><o:ext %s><t>ddd</t></o:ext><t>ab</t></r><r><rPr><b/></rPr><t>c</t></r>' % OTHER, "abc", None),
    ('<t>ab</t><rPh sb="0" eb="1"><t>ddd</t></rPh><t>c</t>', "abc", None),
    ('<r><r><t>ddd</t></r><t>abc</t></r>', "abc", None),
    ('<r><o:t %s>ddd</o:t><t>abc</t></r>' % OTHER, "abc", None),
    ('<t>a</t><s:t xmlns:s="http://purl.oclc.org/ooxml/spreadsheetml/main">bc</s:t>', "abc", "a"),
    ('<r xmlns="urn:quillmere:other"><t>ddd</t></r><t>abc</t>', "abc", "dddabc"),
    ('<t xmlns="">ddd</t><t>abc</t>', "abc", "dddabc"),
    ('<t>ab<o:ext %s>ddd</o:ext>c</t>' % OTHER, "abc", "abdddc"),
]
foreign_cells = "".join(
    '<row r="%d"><c r="A%d" t="s"><v>%d</v></c><c r="B%d" t="inlineStr"><is>%s</is></c><c r="C%d"><v>%d</v></c></row>'
    % (i + 1, i + 1, i, i + 1, item, i + 1, i + 1) for i, (item, _, _) in enumerate(FOREIGN_ITEMS))
foreign_table = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="%s" %s count="%d" uniqueCount="%d">'
                 '<o:si><t>ddd</t></o:si>' % (STRICT[0][0].decode(), OTHER, len(FOREIGN_ITEMS), len(FOREIGN_ITEMS))
                 + "".join("<si>%s</si>" % item for item, _, _ in FOREIGN_ITEMS) + "</sst>")


def foreign_strings(name, data):
    if name == "xl/worksheets/sheet1.xml":
        return data[:data.index(b"<sheetData>") + 11] + foreign_cells.encode() + data[data.index(b"</sheetData>"):]
    if name == "xl/sharedStrings.xml":
        return foreign_table.encode()
    return data


rewritten(plain, out("shared_strings_other_namespaces.xlsx"), foreign_strings)
for program, shown in [("LibreOffice", views.libreoffice_sheets(out("shared_strings_other_namespaces.xlsx"))),
                       ("Gnumeric", views.gnumeric_sheets(out("shared_strings_other_namespaces.xlsx")))]:
    expected = [[text if program == "LibreOffice" or gnumeric is None else gnumeric] * 2 + [str(i + 1)]
                for i, (_, text, gnumeric) in enumerate(FOREIGN_ITEMS)]
    assert shown == {"Sheet1": expected}, (program, shown)


# Markup-compatibility alternatives among the items of the table itself, each row's A a shared string by
# its index (0 to 8), C the row's number. LibreOffice takes the items of an alternative's first choice
# that requires exactly one of the extensions it knows (p14, p15, x12ac, v), those of every fallback met
# while it has taken no choice (a second fallback, and one before a choice, as the format does not have
# them, too), and an item standing in the alternative itself; an item of another namespace, or inside an
# element that is no item, in a bare fallback outside an alternative, or in a branch it does not take, is
# none. Gnumeric takes no item of an alternative: it shows the two outside them, in A1 and A2.
ALTERNATIVES = (
    '<si><t>one</t></si>'
    '<mc:AlternateContent><mc:Choice Requires="x14ac"><si><t>x14ac</t></si></mc:Choice>'
    '<mc:Fallback><si><t>fallback</t></si><o:si %s><t>other</t></o:si><o:x %s><si><t>in other</t></si></o:x></mc:Fallback>'
    '<mc:Fallback><si><t>second fallback</t></si></mc:Fallback></mc:AlternateContent>'
    '<mc:AlternateContent><mc:Choice Requires="x12ac"><si><t>x12ac</t></si></mc:Choice>'
    '<mc:Choice Requires="p14"><si><t>p14</t></si></mc:Choice><mc:Fallback><si><t>unused</t></si></mc:Fallback></mc:AlternateContent>'
    '<mc:AlternateContent><mc:Choice Requires="x14ac x12ac"><si><t>both</t></si></mc:Choice>'
    '<mc:Fallback><mc:AlternateContent><mc:Fallback><si><t>nested</t></si></mc:Fallback></mc:AlternateContent></mc:Fallback>'
    '</mc:AlternateContent>'
    '<mc:AlternateContent><mc:Fallback><si><t>before</t></si></mc:Fallback><mc:Choice Requires="v"><si><t>v</t></si></mc:Choice>'
    '<mc:Fallback><si><t>after</t></si></mc:Fallback><si><t>inside</t></si></mc:AlternateContent>'
    '<mc:Fallback><si><t>bare</t></si></mc:Fallback>'
    '<mc:AlternateContent><mc:Choice Requires="x14"><si><t>x14</t></si></mc:Choice></mc:AlternateContent>'
    '<si><t>two</t></si>') % (OTHER, OTHER)
ALTERNATIVE_ITEMS = ["one", "fallback", "second fallback", "x12ac", "nested", "before", "v", "inside", "two"]
alternative_table = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="%s" %s>%s</sst>'
                     % (STRICT[0][0].decode(), MCE, ALTERNATIVES))
alternative_cells = "".join('<row r="%d"><c r="A%d" t="s"><v>%d</v></c><c r="C%d"><v>%d</v></c></row>'
                            % (i + 1, i + 1, i, i + 1, i + 1) for i in range(len(ALTERNATIVE_ITEMS)))
rewritten(plain, out("shared_strings_alternatives.xlsx"), lambda name, data: (
    data[:data.index(b"<sheetData>") + 11] + alternative_cells.encode() + data[data.index(b"</sheetData>"):]
    if name == "xl/worksheets/sheet1.xml" else alternative_table.encode() if name == "xl/sharedStrings.xml" else data))
shown = views.libreoffice_sheets(out("shared_strings_alternatives.xlsx"))
assert shown == {"Sheet1": [[text, "", str(i + 1)] for i, text in enumerate(ALTERNATIVE_ITEMS)]}, shown
shown = views.gnumeric_sheets(out("shared_strings_alternatives.xlsx"))
assert shown == {"Sheet1": [[text, "", str(i + 1)] for i, text in enumerate(["one", "two"] + [""] * 7)]}, shown

# A workbook of Excel 2007's second beta: the elements of every part in its namespace, the parts otherwise
# as in the spreadsheet's own namespace, and a text given inline in A4 besides the shared one in A2.
# Gnumeric reads it as such; LibreOffice knows no such namespace and shows an empty sheet of its own.
BETA2 = b"http://schemas.openxmlformats.org/spreadsheetml/2006/5/main"
INLINE_ROW = '<row r="4"><c r="A4" t="inlineStr"><is><t>管段乙</t></is></c></row>'.encode()


def beta2(name, data):
    if name == "xl/worksheets/sheet1.xml":
        data = data.replace(b"</sheetData>", INLINE_ROW + b"</sheetData>")
    return data.replace(STRICT[0][0], BETA2)


rewritten(plain, out("beta2_namespace.xlsx"), beta2)
with zipfile.ZipFile(out("beta2_namespace.xlsx")) as z:
    assert all(STRICT[0][0] not in z.read(name) for name in z.namelist())
shown = views.gnumeric_sheets(out("beta2_namespace.xlsx"))
assert same_sheets(shown, {"Sheet1": [[str(v) for v in row] for row in SEGMENTS] + [["管段乙"]]}, True), shown
shown = views.libreoffice_sheets(out("beta2_namespace.xlsx"))
assert shown == {"Sheet1": []}, shown


# Zip64 sizes given only in the extra field: each entry's sizes 0xFFFFFFFF in its local header and its
# central-directory record, the real ones in its zip64 block (0x0001), and no zip64 end records; from
# the second entry on, its local header's place too. A second package marks some fields of each record
# only (its block then holds those alone, in the format's order: size, compressed size, place).
def zip64_sizes_only(source, target, marks):
    """`marks(i)` says which of the i-th record's size, compressed size and place stand in its block."""
    body, central = bytearray(), bytearray()
    with zipfile.ZipFile(source) as z:
        infos = z.infolist()
        for i, info in enumerate(infos):
            data = z.read(info)
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
            packed = packer.compress(data) + packer.flush()
            name = info.filename.encode()
            crc = zlib.crc32(data)
            offset = len(body)
            local = struct.pack("<HHQQ", 1, 16, len(data), len(packed))
            body += struct.pack("<4s5H3L2H", b"PK\x03\x04", 45, 0, 8, 0, 0x5821, crc, 0xFFFFFFFF, 0xFFFFFFFF,
                                len(name), len(local)) + name + local + packed
            values = [len(data), len(packed), offset]
            marked = marks(i)
            fields = [v for v, m in zip(values, marked) if m]
            extra = struct.pack("<HH%dQ" % len(fields), 1, 8 * len(fields), *fields)
            size, compressed, place = [0xFFFFFFFF if m else v for v, m in zip(values, marked)]
            central += struct.pack("<4s6H3L5H2L", b"PK\x01\x02", 0x031E, 45, 0, 8, 0, 0x5821, crc, compressed, size,
                                   len(name), len(extra), 0, 0, 0, 0o100644 << 16, place) + name + extra
        end = struct.pack("<4s4H2LH", b"PK\x05\x06", 0, 0, len(infos), len(infos), len(central), len(body), 0)
    with open(target, "wb") as f:
        f.write(bytes(body + central + end))
    subprocess.run(["unzip", "-tqq", target], check=True)
    assert same_sheets(views.gnumeric_sheets(target), {"Sheet1": [[str(v) for v in row] for row in SEGMENTS]}, True)


zip64_sizes_only(plain, out("zip64_sizes_in_extra_field.xlsx"), lambda i: (True, True, i > 0))
SOME_FIELDS = [(False, False, True), (False, True, False), (True, False, True), (True, False, False), (False, True, True)]
zip64_sizes_only(plain, out("zip64_some_fields_in_extra_field.xlsx"), lambda i: SOME_FIELDS[i % len(SOME_FIELDS)])

# Info-ZIP's zip forced to the zip64 format (-fz): a zip64 end record and its locator before the end
# record, whose place of the central directory reads 0xFFFFFFFF, and a zip64 block on every record; left
# without the time and owner fields (-X), so that a new run writes the same bytes.
target = out("zip64_end_records.xlsx")
if os.path.exists(target):
    os.remove(target)
subprocess.run(["zip", "-r", "-q", "-X", "-fz", target, "."], cwd=unpacked, check=True, env=UTC)
with open(target, "rb") as f:
    packed = f.read()
end = packed.rindex(b"PK\x05\x06")
assert packed[end - 20:end - 16] == b"PK\x06\x07" and struct.unpack_from("<L", packed, end + 16)[0] == 0xFFFFFFFF
subprocess.run(["unzip", "-tqq", target], check=True)
assert same_sheets(views.gnumeric_sheets(target), {"Sheet1": [[str(v) for v in row] for row in SEGMENTS]}, True)


# The date system's property (<workbookPr date1904>) read as an XML Schema boolean once its blanks
# collapse ("true" or "1", "false" or "0"), any other value as LibreOffice reads it: the date 15 June
# 2009 shows as day 38,517 where the property is true (the 1904 system), as day 39,979 where false. No
# workbook is kept: foreign_workbook_test makes each again with the same value. LibreOffice reads the
# values marked otherwise, "true" among blanks as false.
DATE1904 = [("1", True), (" 1 ", True), ("&#9;1&#10;", True), ("true", True), (" true ", True, False),
            ("&#10;true&#13;", True, False), ("on", True), ("t", True), ("2", True), ("-1", True), ("1.5", True),
            ("01", True), ("+1", True), ("1 2", True), ("1a", True), ("1e1", True), (" 2", True), ("&#9;2", True),
            (" +2", True), ("2 ", True), ("2147483647", True), ("-2147483648", True),
            ("false", False), ("0", False), (" 0 ", False), (" false ", False), ("yes", False), ("TRUE", False),
            ("True", False), ("", False), ("f", False), ("off", False), ("0x1", False), ("no", False), ("&#xA0;1", False),
            ("0.5", False), (" on", False), ("-0", False), ("00", False), ("&#x3000;1", False), ("truee", False),
            ("T", False), ("2147483648", False), ("-2147483649", False), ("&#x2028;2", False), ("+-1", False)]
for i, (value, date1904, *libreoffice) in enumerate(DATE1904):
    def date_system(name, data, value=value):
        if name == "xl/worksheets/sheet1.xml":
            data = data[:data.index(b"<sheetData>") + 11] + b'<row r="1"><c r="A1" t="d"><v>2009-06-15</v></c></row>' + \
                data[data.index(b"</sheetData>"):]
        if name == "xl/workbook.xml":
            data = data.replace(b'<workbookPr defaultThemeVersion="124226"/>', ('<workbookPr date1904="%s"/>' % value).encode())
            assert ('date1904="%s"' % value).encode() in data, data
        return data

    path = os.path.join(work, "date1904_%d.xlsx" % i)
    rewritten(plain, path, date_system)
    shown = views.libreoffice_sheets(path, False)["Sheet1"]
    assert shown == [["38517" if (libreoffice + [date1904])[0] else "39979"]], (value, shown)
