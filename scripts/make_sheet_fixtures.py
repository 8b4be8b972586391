#!/usr/bin/python3
"""Writes the workbooks the spreadsheet tests read (tests/data/*.xls, tests/data/*.xlsx).

Needs Debian's python3-xlwt and python3-xlsxwriter (apt-get install python3-xlwt python3-xlsxwriter);
run it with the system Python:
    /usr/bin/python3 scripts/make_sheet_fixtures.py
The tests only read the files it wrote, so neither the script nor its modules are needed to build or test.
"""
import datetime
import os

import xlsxwriter
import xlwt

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
