#!/bin/sh
# Writes the workbooks of examples/tabrin_load.orvik from their .csv files
# with Gnumeric's ssconvert (Excel 97 workbooks: BIFF8 in an OLE compound
# document). ssconvert gives the date cells of tabrin_dates.csv the custom
# format "yyyy-mm-dd". Run once; the output is committed.
set -e
cd "$(dirname "$0")"
for name in tabrin_demo tabrin_dates; do
    ssconvert --export-type=Gnumeric_Excel:excel_biff8 $name.csv $name.xls
done
