#!/usr/bin/env bash
# Lays out the demo BBS for the Windows package in DIR: demo/run's layout
# in DOS text, its download directories named relative to the BBS
# (FILES\MAIN\), as C:\ on Windows is the root of a drive.
#
#   bash packaging/windowsdemo.sh SOURCE_DIR DIR
set -euo pipefail
source=$1
out=$2
rm -rf "$out"
bash "$source/demo/run" --layout-only --keep "$out"
rm -f "$out/C:"
# The Synchronet board beside it is the Linux demo's.
rm -rf "$out/sbbs"
sed -i 's/^C:\\//' "$out/DLPATH.LST"
for file in dlboard.cfg ulboard.cfg dlboard.exc ulboard.exc DLPATH.LST; do
  sed -i 's/\r$//; s/$/\r/' "$out/$file"
done
