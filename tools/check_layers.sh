#!/usr/bin/env bash
# Fails when a folder includes from a folder above it in the layers (CONTRIBUTING.md): each folder
# may include only from the folders listed for it here, which is the picture written as a table.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
declare -A allowed=(
  [platform]=""
  [worksheet]="platform"
  [pdf]="platform"
  [layout]="platform pdf"
  [chart]="platform"
  [report]="platform chart"
  [outputs]="platform worksheet pdf layout chart report"
  [register]="platform worksheet"
  [app]="platform worksheet pdf layout chart report outputs register"
)
status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    included=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"${hit#*:*:}")
    [ "$included" = "$folder" ] && continue
    case " ${allowed[$folder]} " in *" $included "*) continue ;; esac
    echo "$folder/ includes from $included/, above it: $hit"
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$folder" --include='*.h' --include='*.cpp')
done
[ "$status" -eq 0 ] && echo "every folder includes only from the layers below it"
exit "$status"
