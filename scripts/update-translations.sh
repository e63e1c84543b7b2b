#!/usr/bin/env bash
# Refreshes translations/vconv_en.ts from the window program's sources: new
# texts are added unfinished, texts no longer in the sources are dropped.
# Translate the new entries (Qt Linguist or any editor), then rebuild: the
# build compiles the .ts file into the programs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
cd "$root"
"$lupdate" -no-obsolete -locations none -source-language zh_CN -target-language en \
  src/shell src/items src/preview -ts translations/vconv_en.ts
