#!/bin/sh
# Writes the text-column example's data files with printf into this
# script's directory.
set -e
cd "$(dirname "$0")"
# Time, voltage and current of a small run, tab-separated, CR LF line ends.
printf '0\t0.5\t10\r\n1\t1.5\t20\r\n2\t2.5\t40\r\n3\t3.5\t80\r\n' > run1.txt
# Words where numbers belong.
printf 'time volts\n0 0.5\n' > header.txt
# One column, LF line ends, the last line without its end.
printf '5\n7\n9' > single.txt
