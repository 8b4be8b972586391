#!/usr/bin/python3
"""Writes the workbooks the spreadsheet tests read (tests/data/*.xls, tests/data/*.xlsx).

Needs Debian's python3-xlwt, python3-xlsxwriter, python3-openpyxl, python3-olefile and LibreOffice with
its Python bridge (apt-get install python3-xlwt python3-xlsxwriter python3-openpyxl python3-olefile
libreoffice-calc-nogui python3-uno); run it with the system Python:
    /usr/bin/python3 scripts/make_sheet_fixtures.py
The tests only read the files it wrote, so neither the script nor its modules are needed to build or test.
"""
import atexit
import datetime
import html
import os
import shutil
import struct
import subprocess
import tempfile

import olefile
import openpyxl
import uno
import xlsxwriter
import xlwt
from com.sun.star.beans import NamedValue, PropertyValue

from biff_builder import CONTINUE, DIMENSION, FORMAT, SST, compound_file, records, stream_of
from spreadsheet_views import office_desktop

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data")

# "Sheet1" is the second worksheet: the reader must find it by name.
book = xlwt.Workbook(encoding="utf-8")
notes = book.add_sheet("说明")
notes.write(0, 0, "管段表")
segments = book.add_sheet("Sheet1")
rows = [
    (12.5, 1200, 0.9),
    ("12.50", "管段", 0.123),
    (3, -0.25, "1."),
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        segments.write(r, c, value)
segments.write(4, 1, "after a blank row")
book.save(os.path.join(HERE, "segments_second_sheet.xls"))

# No "Sheet1": the reader falls back to the first worksheet.
book = xlwt.Workbook(encoding="utf-8")
first = book.add_sheet("管段")
first.write(0, 0, 40)
first.write(0, 1, "雨水")
book.add_sheet("其它").write(0, 0, "not this one")
book.save(os.path.join(HERE, "no_sheet1.xls"))

# The same list in the other shapes a compound file may take: xlwt always writes 512-byte sectors with
# the workbook stream padded to 4096 bytes; other programs keep a smaller stream in the mini stream, or
# write version 4 files of 4096-byte sectors.
book = xlwt.Workbook(encoding="utf-8")
book.add_sheet("说明").write(0, 0, "管段表")
segments = book.add_sheet("Sheet1")
for r, row in enumerate([(12.5, 1200, 0.9), ("12.50", "管段", 0.123)]):
    for c, value in enumerate(row):
        segments.write(r, c, value)
biff = book.get_biff_data()
assert len(biff) < 4096
for name, shift, stream in [("segments_mini_stream.xls", 9, biff),
                            ("segments_4096_sectors.xls", 12, biff.ljust(4096, b"\0"))]:
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(compound_file([("Workbook", stream)], shift))

# Workbooks made to be read out of bounds, to be allocated what they declare, or to have dates counted
# out a day at a time: the reader refuses the damaged ones and reads the others within bounds.
def segment_book():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for r, row in enumerate([(12.5, "管段", 0.9), (80, "雨水", 0.6)]):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    return book


def save_damaged(name, recs):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(compound_file([("Workbook", stream_of(recs).ljust(4096, b"\0"))], 9))


# The first shared string claims 1 GiB of extra data after its characters, and a continuation record
# follows the table: a reader that skipped that far would read far past the continuation.
recs = records(segment_book().get_biff_data())
i = next(i for i, r in enumerate(recs) if r[0] == SST)
sst = recs[i][1]
recs[i][1] = sst[:10] + bytes([sst[10] | 0x04]) + struct.pack("<I", 0x40000000) + sst[11:]
recs.insert(i + 1, [CONTINUE, b"\0" * 64])
save_damaged("damaged_shared_strings.xls", recs)

# A number format of 65535 two-byte characters in a record of a few bytes.
recs = records(segment_book().get_biff_data())
i = next(i for i, r in enumerate(recs) if r[0] == FORMAT)
recs[i][1] = recs[i][1][:2] + struct.pack("<HB", 0xFFFF, 0x01) + recs[i][1][5:]
save_damaged("damaged_number_format.xls", recs)

# The sheet declares its dimensions a second time, 65536 rows by 300 columns, far more cells than it
# holds.
recs = records(segment_book().get_biff_data())
i = max(i for i, r in enumerate(recs) if r[0] == DIMENSION)
recs.insert(i + 1, [DIMENSION, struct.pack("<IIHHH", 0, 65536, 0, 300, 0)])
save_damaged("damaged_dimensions.xls", recs)

# An empty sheet declaring 4294967295 rows and no column, of which the reader must not visit one by one.
book = xlwt.Workbook(encoding="utf-8")
book.add_sheet("Sheet1")
recs = records(book.get_biff_data())
i = max(i for i, r in enumerate(recs) if r[0] == DIMENSION)
recs[i][1] = struct.pack("<IIHHH", 0, 0xFFFFFFFF, 0, 0, 0)
save_damaged("rows_without_columns.xls", recs)

# Twenty dates two thousand million days on, which a reader that counted days would count for minutes.
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet1")
for r in range(20):
    sheet.write(r, 0, 2.0e9, xlwt.easyxf(num_format_str="YYYY-MM-DD"))
book.save(os.path.join(HERE, "date_beyond_9999.xls"))

# A sound workbook whose one text of 8300 Chinese characters fills three records of the shared
# strings, each continuation starting with the width of the characters it goes on with.
book = xlwt.Workbook(encoding="utf-8")
book.add_sheet("Sheet1").write(0, 0, "管" * 8300)
book.save(os.path.join(HERE, "long_text.xls"))

# A segment list as a spreadsheet program leaves it: "Sheet1" is the second worksheet, numbers and
# texts mixed, an empty cell A in row 5 before a further row.
book = xlsxwriter.Workbook(os.path.join(HERE, "segments_second_sheet.xlsx"))
book.set_properties({"created": datetime.datetime(2024, 1, 1)})
notes = book.add_worksheet("说明")
notes.write_string(0, 0, "管段表")
notes.write_number(1, 0, 42)
segments = book.add_worksheet("Sheet1")
rows = [
    (120, 12.5, 0.9),
    ("12.50", "汇水区甲", 0.123),
    (45, 2800, 1),
    (90, 1200, "0.7"),
    (None, 99, 0.5),
    (7, 8, 0.5),
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if isinstance(value, str):
            segments.write_string(r, c, value)
        elif value is not None:
            segments.write_number(r, c, value)
book.close()

# Formula cells as the programs that write workbooks leave them. LibreOffice computes and stores every
# result; the fixtures are converted by it from a flat OpenDocument sheet written here. The private
# profile makes it compute formulas on loading, as the sheet stores none.
FODS_STYLES = """<office:automatic-styles>
<number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<number:date-style style:name="N2"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
<number:time-style style:name="N3"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:time-style>
<style:style style:name="date" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="datetime" style:family="table-cell" style:data-style-name="N2"/>
<style:style style:name="time" style:family="table-cell" style:data-style-name="N3"/>
</office:automatic-styles>"""


def fods(sheets):
    """A flat OpenDocument spreadsheet of the sheets (name, rows); a cell is a number, a text, "=formula"
    in OpenFormula syntax, "date:YYYY-MM-DD", None, or (value, style)."""
    def cell(value):
        style = ""
        if isinstance(value, tuple):
            value, style = value[0], ' table:style-name="%s"' % value[1]
        if value is None:
            return "<table:table-cell/>"
        if isinstance(value, str) and value.startswith("="):
            return '<table:table-cell%s table:formula="of:%s"/>' % (style, html.escape(value, quote=True))
        if isinstance(value, str) and value.startswith("date:"):
            return '<table:table-cell%s office:value-type="date" office:date-value="%s"/>' % (style, value[5:])
        if isinstance(value, str):
            return ('<table:table-cell%s office:value-type="string"><text:p>%s</text:p></table:table-cell>'
                    % (style, html.escape(value)))
        return '<table:table-cell%s office:value-type="float" office:value="%r"/>' % (style, value)

    tables = "".join(
        '<table:table table:name="%s">%s</table:table>' % (name, "".join(
            "<table:table-row>%s</table:table-row>" % "".join(cell(v) for v in row) for row in rows))
        for name, rows in sheets)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document '
            'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
            'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            + FODS_STYLES + "<office:body><office:spreadsheet>" + tables
            + "</office:spreadsheet></office:body></office:document>")


def biff_record_types(path):
    """The record types of an .xls workbook stream."""
    stream = olefile.OleFileIO(path).openstream("Workbook").read()
    kinds, at = [], 0
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from("<HH", stream, at)
        if kind == 0 and size == 0:
            break
        kinds.append(kind)
        at += 4 + size
    return kinds


work = tempfile.mkdtemp(prefix="quillmere-fixtures-")
# The work folder goes however the script ends, a failed check included.
atexit.register(shutil.rmtree, work, ignore_errors=True)
profile = os.path.join(work, "profile")
os.makedirs(os.path.join(profile, "user"))
with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
            'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
            '<item oor:path="/org.openoffice.Office.Calc/Formula/Load">'
            '<prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item></oor:items>\n')
SOFFICE = ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore"]


def libreoffice_convert(source, target, filter_name):
    """Converts the file `source` in the work folder to tests/data/`target` with LibreOffice."""
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    extension = os.path.splitext(target)[1][1:]
    subprocess.run(SOFFICE + ["--convert-to", extension + ":" + filter_name, "--outdir", out,
                              os.path.join(work, source)], check=True, stdout=subprocess.DEVNULL, timeout=300)
    shutil.move(os.path.join(out, os.path.splitext(source)[0] + "." + extension), os.path.join(HERE, target))


# Every kind of result in Sheet1: numbers, formulas filled down columns A to C (stored as shared
# formulas in .xls), a text, booleans, errors, an empty text, a text too long for one record, dates.
formula_rows = [
    [12.5, "=[.A1]*100", "=0.45*2", '="管段"&"甲"', "=1<2", ("date:2023-03-15", "date")],
    ["=[.A1]+10", "=[.A2]*100", "=[.C1]", "=1>2", "=1/0", ("=[.F1]+0.25", "datetime")],
    ["=[.A2]+10", "=[.A3]*100", "=[.C2]", "=NA()", '="a"+1', (0.75, "time")],
    ["=[.A3]+10", "=[.A4]*100", "=[.C3]", '=""', "=10^400"],
    ["=[.A4]+10", "=[.A5]*100", "=[.C4]", '=INDIRECT("ZZZ0")', '=REPT("管";5000)'],
    ["=[.A5]+10", "=[.A6]*100", "=[.C5]"],
]
with open(os.path.join(work, "formula_results.fods"), "w") as f:
    f.write(fods([("Sheet1", formula_rows)]))
libreoffice_convert("formula_results.fods", "formula_results.xls", "MS Excel 97")
libreoffice_convert("formula_results.fods", "formula_results.xlsx", "Calc MS Excel 2007 XML")
# LibreOffice's Chinese default name for a workbook's one worksheet.
with open(os.path.join(work, "one_sheet_not_sheet1.fods"), "w") as f:
    f.write(fods([("工作表1", [[40, 600, 0.9]])]))
libreoffice_convert("one_sheet_not_sheet1.fods", "one_sheet_not_sheet1.xls", "MS Excel 97")
kinds = biff_record_types(os.path.join(HERE, "formula_results.xls"))
FORMULA, SHRFMLA, STRING = 0x0006, 0x04BC, 0x0207
assert SHRFMLA in kinds, "the filled-down formulas are stored as shared formulas"
assert CONTINUE in kinds[kinds.index(STRING, kinds.index(STRING) + 1):], "the long text goes on in a continuation"

# The same sheet saved with a password: the .xls encrypted record by record, the .xlsx as an encrypted
# package in a compound file. Saving with a password takes LibreOffice's programming interface.
def uno_value(cls, name, value):
    v = cls()
    v.Name, v.Value = name, value
    return v


with office_desktop(SOFFICE, "quillmere-fixtures") as desktop:
    with open(os.path.join(work, "password.fods"), "w") as f:
        f.write(fods([("Sheet1", [[12.5, 1200, 0.9]])]))
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.join(work, "password.fods")), "_blank", 0,
                                       (uno_value(PropertyValue, "Hidden", True),))
    doc.storeToURL(uno.systemPathToFileUrl(os.path.join(HERE, "password.xls")),
                   (uno_value(PropertyValue, "FilterName", "MS Excel 97"),
                    uno_value(PropertyValue, "Password", "segments")))
    encryption = uno.Any("[]com.sun.star.beans.NamedValue", (uno_value(NamedValue, "OOXPassword", "segments"),
                                                             uno_value(NamedValue, "CryptoType", "Standard")))
    uno.invoke(doc, "storeToURL", (uno.systemPathToFileUrl(os.path.join(HERE, "password.xlsx")),
                                   (uno_value(PropertyValue, "FilterName", "Calc MS Excel 2007 XML"),
                                    uno_value(PropertyValue, "EncryptionData", encryption))))
    doc.close(True)
assert 0x002F in biff_record_types(os.path.join(HERE, "password.xls")), "FILEPASS"
assert sorted(olefile.OleFileIO(os.path.join(HERE, "password.xlsx")).listdir()) == [
    ["EncryptedPackage"], ["EncryptionInfo"]]

# openpyxl keeps a formula without any result: B2 has none.
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Sheet1"
for row in [(12.5, 1200, 0.9), (20, "=B1*2", 0.9), (30, 800, 0.9)]:
    sheet.append(row)
book.save(os.path.join(HERE, "formula_without_result.xlsx"))

# xlsxwriter stores 0 for each result and has the spreadsheet compute them on opening: B1 reads 0.
book = xlsxwriter.Workbook(os.path.join(HERE, "formulas_computed_on_open.xlsx"))
book.set_properties({"created": datetime.datetime(2024, 1, 1)})
sheet = book.add_worksheet("Sheet1")
sheet.write_number(0, 0, 50)
sheet.write_formula(0, 1, "=10+2.5")
sheet.write_number(0, 2, 0.9)
sheet.write_number(1, 0, 30)
sheet.write_number(1, 1, 800)
sheet.write_formula(1, 2, "=0.3*3")
book.close()

# xlwt stores an empty text as the result of every formula, and a boolean as a boolean cell.
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet1")
sheet.write(0, 0, 12.5)
sheet.write(0, 1, xlwt.Formula("A1*100"))
sheet.write(0, 2, 0.9)
sheet.write(1, 0, xlwt.Formula("2.5*4"))
sheet.write(1, 1, True)
sheet.write(1, 2, 0.9)
book.save(os.path.join(HERE, "formula_xlwt.xls"))
