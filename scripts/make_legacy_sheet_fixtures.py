#!/usr/bin/python3
"""Writes the legacy .xls workbooks the spreadsheet reader's tests read (tests/data/*.xls).

Needs Debian's python3-xlwt (apt-get install python3-xlwt); run it with the system Python:
    /usr/bin/python3 scripts/make_legacy_sheet_fixtures.py
The tests only read the files it wrote, so neither the script nor xlwt is needed to build or test.
"""
import os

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
