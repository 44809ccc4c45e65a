#!/bin/sh
# Writes tabrin_demo.xls, the workbook of examples/tabrin_load.orvik, from
# tabrin_demo.csv with Gnumeric's ssconvert (an Excel 97 workbook: BIFF8 in
# an OLE compound document). Run once; the output is committed.
set -e
cd "$(dirname "$0")"
ssconvert --export-type=Gnumeric_Excel:excel_biff8 tabrin_demo.csv tabrin_demo.xls
