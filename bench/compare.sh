#!/usr/bin/env bash
# Two builds side by side: bench/compare.sh BEFORE AFTER [ROUNDS] [CORES ...]
# runs bench/product.sh's figures (FIGURES, sixteen-files without it) with
# each Release build folder in turn, pinned to the first CORES cores (all of
# them without), the builds' order alternating round by round; each run
# makes two vconv-cli/ffmpeg pairs, in both orders. Prints every run's
# lines prefixed with "BUILD CORES ROUND", then for each figure and core
# count the median, least and largest of all its pairs, before and after.
# Not run by bench/run.sh: build the earlier build first (from git archive
# of its commit, say) into a folder of its own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
before="$1" after="$2"
rounds=${3:-3}
shift $(($# < 3 ? $# : 3))
cores=("$@")
[ ${#cores[@]} -gt 0 ] || cores=("$(nproc)")
export FIGURES=${FIGURES:-sixteen-files}
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for r in $(seq 1 "$rounds"); do
  for c in "${cores[@]}"; do
    order=("$before" "$after")
    [ $((r % 2)) -eq 1 ] || order=("$after" "$before")
    for b in "${order[@]}"; do
      side=after
      [ "$b" = "$before" ] && side=before
      ROUNDS_MANY=2 ROUNDS_ONE=2 ROUNDS_SHORT=2 ROUNDS_PIECES=2 taskset -c "0-$((c - 1))" bash "$here/product.sh" "$b" |
        sed "s|^|$side $c $r |" | tee -a "$rows"
    done
  done
done
# "NAME-ratio: MEDIAN (min A, max B)" of two pairs gives both pairs' values as A and B.
echo "== all pairs (load average at the end $(cut -d' ' -f1-3 /proc/loadavg))"
awk '$4 ~ /-ratio:$/ && $6 == "(min" { gsub(/,/, "", $7); gsub(/\)/, "", $9); k = $1 " " $2 " " $4; v[k] = v[k] " " $7 " " $9 }
  END { for (k in v) print k v[k] }' "$rows" | sort | while read -r side c name values; do
  echo "$values" | tr ' ' '\n' | grep . | sort -g | awk -v s="$side" -v c="$c" -v n="$name" '{ x[NR] = $1 }
    END { m = (NR % 2) ? x[(NR + 1) / 2] : (x[NR / 2] + x[NR / 2 + 1]) / 2
          printf "%s %s on %s cores: median %.3f (min %.3f, max %.3f) of %d pairs\n", n, s, c, m, x[1], x[NR], NR }'
done
