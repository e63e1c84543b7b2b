#!/usr/bin/env bash
# Spreads the media files of folders (and single files) over several
# vconv-cli processes, on this machine or on other hosts, with GNU parallel.
#
#   scripts/batch-parallel.sh -p PROFILE -o OUTPUT [-j JOBS] [-S HOSTS]...
#                             [--cli PROGRAM] [--results FILE] FILE|FOLDER... [-- CLI-OPTIONS...]
#
#   -p PROFILE     the output profile (as vconv-cli -p)
#   -o OUTPUT      the output folder; with other hosts it must be the same
#                  path on every host (a shared folder), as must the inputs
#   -j JOBS        vconv-cli processes per host at once (default: 1 per host,
#                  each one converting a file with as many cores as it finds)
#   -S HOSTS       hosts as GNU parallel's --sshlogin takes them, e.g.
#                  "4/user@box1,2/box2" (4 and 2 processes) or ":" for this
#                  machine; may be given more than once; default ":"
#   --cli PROGRAM  vconv-cli on the hosts (default: vconv-cli on the PATH)
#   --results FILE where the --json lines of all files are collected
#                  (default: OUTPUT/vconv-batch.jsonl)
#   after --        more vconv-cli options for every file (--size, --trim ...)
#
# Each file is one vconv-cli run; its JSON line goes to the results file and
# its exit status to the job log beside it (FILE.joblog). The script ends
# with 0 when every file converted, 1 when one failed, 2 on a bad command line.
# Outputs never collide: every process writes NAME.part and renames it to a
# free name when done, never over an existing file.
set -uo pipefail

usage() { sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

profile="" output="" jobs="1" cli="vconv-cli" results=""
hosts=() inputs=() extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    -p) profile="${2:-}"; shift 2 ;;
    -o) output="${2:-}"; shift 2 ;;
    -j) jobs="${2:-}"; shift 2 ;;
    -S) hosts+=(--sshlogin "${2:-}"); shift 2 ;;
    --cli) cli="${2:-}"; shift 2 ;;
    --results) results="${2:-}"; shift 2 ;;
    -h|--help) usage ;;
    --) shift; extra=("$@"); break ;;
    -*) echo "batch-parallel: unknown option $1" >&2; usage ;;
    *) inputs+=("$1"); shift ;;
  esac
done
[ -n "$profile" ] && [ -n "$output" ] && [ ${#inputs[@]} -gt 0 ] || usage
command -v parallel >/dev/null || { echo "batch-parallel: GNU parallel is missing (apt-get install parallel)" >&2; exit 2; }
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "batch-parallel: -j takes a number" >&2; exit 2; }
[ ${#hosts[@]} -gt 0 ] || hosts=(--sshlogin :)
mkdir -p "$output" || exit 2
output=$(cd "$output" && pwd)
results="${results:-$output/vconv-batch.jsonl}"
joblog="$results.joblog"
: > "$results"

# The media files, in a stable order; the extensions are those vconv-cli
# searches folders for.
media='.*\.(3gp|3g2|asf|avi|dat|divx|dv|flv|f4v|h264|m2ts|m2v|m4v|mkv|mod|mov|mp4|mpe|mpeg|mpg|mts|ogm|ogv|qt|rm|rmvb|tod|ts|vob|webm|wmv|aac|ac3|aif|aiff|amr|ape|au|flac|m4a|mka|mp2|mp3|mpa|ogg|opus|ra|wav|wma|bmp|gif|jpeg|jpg|png|tif|tiff)$'
list=$(mktemp)
trap 'rm -f "$list"' EXIT
for input in "${inputs[@]}"; do
  if [ -d "$input" ]; then
    find "$(cd "$input" && pwd)" -type f -regextype posix-extended -iregex "$media" -print0
  elif [ -f "$input" ]; then
    printf '%s\0' "$(cd "$(dirname "$input")" && pwd)/$(basename "$input")"
  else
    echo "batch-parallel: no such file or folder: $input" >&2
  fi
done | sort -z -V > "$list"
total=$(tr -cd '\0' < "$list" | wc -c)
[ "$total" -gt 0 ] || { echo "batch-parallel: no media files found" >&2; exit 2; }

# One vconv-cli per file (-q quotes every word for the remote shells); each
# file's --json line is collected as it ends.
parallel --will-cite -0 -q -j "$jobs" "${hosts[@]}" --joblog "$joblog" --line-buffer -a "$list" \
  "$cli" -p "$profile" -o "$output" --json "${extra[@]}" {} >> "$results"

# The job log's seventh column is each run's exit status.
failed=$(awk -F'\t' 'NR > 1 && $7 != 0 { n++ } END { print n + 0 }' "$joblog")
finished=$(awk -F'\t' 'NR > 1 && $7 == 0 { n++ } END { print n + 0 }' "$joblog")
echo "batch-parallel: $finished of $total files converted, $failed failed; results in $results" >&2
if [ "$failed" -gt 0 ]; then
  awk -F'\t' 'NR > 1 && $7 != 0 { print "  exit " $7 ": " $NF }' "$joblog" >&2
  exit 1
fi
[ "$finished" -eq "$total" ] || exit 1
exit 0
