#!/usr/bin/env bash
# Prints the include graph between the tree's areas and fails on an arrow that points up a layer,
# on SDL included outside the engine's SDL backend, or on a game name in the engine. The build's
# include roots already refuse most wrong-way includes; this also catches the spellings a
# compiler would find anyway (<SDL2/SDL.h>, "../street/X.h").
#
# check-layers.sh [--graph] [--objects BUILD_DIR]
#   --graph    prints the include graph between areas
#   --objects  also reads the screen library's objects in BUILD_DIR: the shell (Classes/app) shares
#              that library with the screen areas, so only its symbols show a call up into one
#              (a function declared in the shell and defined in, say, the street); and checks that
#              the shipping BUILD_DIR/trendora defines nothing from test_support
set -euo pipefail

graph=0
objects=
while [ $# -gt 0 ]; do
  case $1 in
    --graph) graph=1 ;;
    --objects) objects=$(cd "$2" && pwd); shift ;;
    *) echo "usage: $0 [--graph] [--objects BUILD_DIR]" >&2; exit 2 ;;
  esac
  shift
done
cd "$(dirname "$0")/.."

# area directory -> layer (an area may include only areas of its own layer or below)
declare -A layer=(
  [engine]=0
  [Classes/data]=1
  [Classes/platform]=2
  [Classes/app]=3
  [Classes/test_support]=5 [host/desktop]=5 [host/jni]=5
  [app]=6
)
# include spelling prefix -> area directory
declare -A area_of=(
  [engine]=engine [data]=Classes/data [platform]=Classes/platform
  [test_support]=Classes/test_support [desktop]=host/desktop [jni]=host/jni
)
# every other folder of Classes is a screen area (ui, street, shop, avatar, ...), above the shell
# (Classes/app: the application, the scenes, the screen base and the popups)
area_of[app]=Classes/app
for dir in Classes/*/; do
  dir=${dir%/}
  name=${dir#Classes/}
  [ -n "${layer[$dir]:-}" ] && continue
  layer[$dir]=4
  area_of[$name]=$dir
done

status=0
declare -A edges=()
for from in "${!layer[@]}"; do
  [ -d "$from" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    spelled=$(sed -E 's/^[^"]*"([^"]+)".*/\1/' <<<"${line#*:}")
    if [[ $spelled == ../* ]]; then
      echo "relative include across areas: $file: $spelled"
      status=1
      continue
    fi
    prefix=${spelled%%/*}
    [ "$prefix" != "$spelled" ] || continue
    to=${area_of[$prefix]:-}
    [ -n "$to" ] || continue
    # the runner's own "app/..." spelling never occurs; app/ includes its files by bare name
    [ "$to" != "$from" ] || continue
    edges["$from -> $to"]=$((${edges["$from -> $to"]:-0} + 1))
    if ((layer[$to] > layer[$from])); then
      echo "wrong-way include: $file: \"$spelled\" ($from is below $to)"
      status=1
    fi
  done < <(grep -rHE '^\s*#\s*include\s+"' "$from" --include='*.cpp' --include='*.h' | grep -v '^engine/' || true)
done
# the engine's own includes: only engine/...
while IFS= read -r line; do
  echo "the engine includes the game: $line"
  status=1
done < <(grep -rHE '^\s*#\s*include\s+"(data|platform|app|ui|street|shop|avatar|test_support|desktop|jni)/' engine || true)

while IFS= read -r line; do
  echo "SDL outside the engine's SDL backend: $line"
  status=1
done < <(grep -rHE '^\s*#\s*include\s+[<"](SDL2/)?SDL[^>"]*[>"]' engine Classes host app \
  --include='*.cpp' --include='*.h' | grep -v '^engine/src/backends/sdl/' || true)

while IFS= read -r line; do
  echo "a game name in the engine: $line"
  status=1
done < <(grep -rniE 'trendora' engine --include='*.cpp' --include='*.h' || true)

# No circle between areas, inside a layer too (the screens' areas share one library, so only this
# check sees a circle between, say, street and shop).
reaches() {  # reaches FROM TO: is there a path of includes from area FROM to area TO?
  local -A seen=()
  local queue=("$1") at e
  while [ ${#queue[@]} -gt 0 ]; do
    at=${queue[0]}
    queue=("${queue[@]:1}")
    [ "$at" = "$2" ] && return 0
    [ -n "${seen[$at]:-}" ] && continue
    seen[$at]=1
    for e in "${!edges[@]}"; do
      [ "${e%% -> *}" = "$at" ] && queue+=("${e##* -> }")
    done
  done
  return 1
}
for e in "${!edges[@]}"; do
  from=${e%% -> *}
  to=${e##* -> }
  if reaches "$to" "$from"; then
    echo "include circle: $from -> $to and back"
    status=1
  fi
done

# A symbol the shell's objects need that a screen area's object defines: the shell calls up.
if [ -n "$objects" ]; then
  screens_dir=$objects/Classes/CMakeFiles/game_screens.dir
  if [ ! -d "$screens_dir/app" ]; then
    echo "no screen library objects in $screens_dir (build first)"
    status=1
  else
    # Objects of the sources that exist: a file moved to another area leaves its old object behind
    # in a build directory that is not clean, and that object would speak for code no longer there.
    live_objects() {
      local o
      find "$@" -name '*.o' | while read -r o; do
        [ -f "Classes/$(realpath --relative-to="$screens_dir" "${o%.o}")" ] && echo "$o"
      done
    }
    declare -A defined_in=()
    while read -r area symbol; do
      defined_in[$symbol]=$area
    done < <(for o in $(live_objects "$screens_dir" ! -path "$screens_dir/app/*"); do
      area=${o#"$screens_dir"/}
      area=${area%%/*}
      # strong definitions only: inline functions and templates are weak and live in every user
      nm -P --defined-only "$o" | awk -v a="$area" '$2 ~ /^[TDBR]$/ {print a, $1}'
    done)
    while read -r o; do
      while read -r symbol; do
        area=${defined_in[$symbol]:-}
        [ -n "$area" ] || continue
        echo "the shell calls up into a screen area: ${o#"$screens_dir"/} needs $(c++filt "$symbol") (defined in $area)"
        status=1
      done < <(nm -P -u "$o" | awk '{print $1}')
    done < <(live_objects "$screens_dir/app")
  fi
fi

# The game players start links no test support: no symbol test_support's objects define is in
# build/trendora. The runner links it, so finding none there too means the check read nothing.
if [ -n "$objects" ]; then
  support_dir=$objects/Classes/CMakeFiles/test_support.dir
  support_symbols=$(find "$support_dir" -name '*.o' 2>/dev/null | while read -r o; do
    nm -P --defined-only "$o" | awk '$2 ~ /^[TDBR]$/ {print $1}'
  done | sort -u)
  in_program() {  # the test_support symbols the program at $1 defines
    comm -12 <(echo "$support_symbols") <(nm -P --defined-only "$1" | awk '{print $1}' | sort -u)
  }
  if [ -z "$support_symbols" ] || [ ! -x "$objects/trendora" ] || [ ! -x "$objects/trendora_runner" ]; then
    echo "no test_support objects, trendora or trendora_runner in $objects (build first)"
    status=1
  else
    while read -r symbol; do
      [ -n "$symbol" ] || continue
      echo "the shipping game holds test support: trendora defines $(c++filt "$symbol")"
      status=1
    done < <(in_program "$objects/trendora")
    if [ -z "$(in_program "$objects/trendora_runner")" ]; then
      echo "trendora_runner defines no test_support symbol: the shipping check cannot see them"
      status=1
    fi
  fi
fi

if [ $graph = 1 ]; then
  for e in "${!edges[@]}"; do echo "$e (${edges[$e]})"; done | sort
fi
exit $status
