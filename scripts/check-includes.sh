#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or SDL
# outside the window's front-end. The layers, lowest first:
#
#   base/                      small shared helpers; includes nothing of ours
#   platform/                  the runtime, in its own layers, lowest first:
#     services/                log, clock, settings, HTTP, adverts, dialogs, audio...
#     scene/                   objects, components, behaviours, views (over services)
#     params/                  parameter declarations, the store and the save (over services)
#     scenario/                scenario scripts and their player (over params)
#     screens/                 the runtime's own screens (over all of the above)
#     Runtime, at the top      the composition root: anything of platform/
#   backend/                   the game server (reads the data set through the runtime)
#   game/                      the game, over the runtime
#   frontend/script, text, sdl, web
#                              each front-end over the runtime (web also over
#                              the play-script runner and the game)
#   apps/                      main() of each program: anything
#
# Usage: scripts/check-includes.sh [SOURCE_ROOT]   (default: this checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
src="$root/src"
[ -d "$src" ] || { echo "check-includes: no src/ folder in $root" >&2; exit 2; }

# The folders (under src/) a file in a folder may include from, besides its own.
allowed_for() {
  case $1 in
    base/*) echo "base" ;;
    platform/services/*) echo "base platform/services" ;;
    platform/scene/*) echo "base platform/services platform/scene" ;;
    platform/params/*) echo "base platform/services platform/params" ;;
    platform/scenario/*) echo "base platform/services platform/params platform/scenario" ;;
    platform/screens/*)
      echo "base platform/services platform/scene platform/params platform/scenario platform/screens"
      ;;
    platform/*/*) echo "" ;;
    platform/*) echo "base platform" ;;
    backend/*) echo "base platform backend" ;;
    game/*) echo "base platform game" ;;
    frontend/script/*) echo "base platform frontend/script" ;;
    frontend/text/*) echo "base platform frontend/text" ;;
    frontend/sdl/*) echo "base platform frontend/sdl" ;;
    frontend/web/*) echo "base platform game frontend/script frontend/web" ;;
    apps/*) echo "*" ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  allowed=$(allowed_for "$rel")
  if [ -z "$allowed" ]; then
    echo "$rel: in no layer (add its folder to scripts/check-includes.sh)"
    status=1
    continue
  fi
  [ "$allowed" = "*" ] && continue
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<SDL ]]; then
      if [[ $rel != frontend/sdl/* ]]; then
        echo "$rel:$line: includes SDL outside frontend/sdl: $text"
        status=1
      fi
      continue
    fi
    [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    # Only headers of our layers are checked (a name with a folder under src/).
    [[ $target == */* ]] || continue
    [ -e "$src/$target" ] || continue
    ok=0
    for layer in $allowed; do
      [[ $target == "$layer"/* ]] && ok=1 && break
    done
    if [ "$ok" -eq 0 ]; then
      echo "$rel:$line: includes $target, a layer above or beside its own (may include: $allowed)"
      status=1
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$status" -ne 0 ]; then
  echo "check-includes: includes that point up a layer (see the layers at the top of scripts/check-includes.sh)" >&2
fi
exit "$status"
