#!/usr/bin/env bash
# The include check on small planted trees: each case puts one include into a
# file of a layer and expects the check to pass or to name the file and line.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# file | include line | expected: pass, or the text the failure must show
while IFS='|' read -r file include expect; do
  tree="$work/case"
  rm -rf "$tree"
  for header in base/Hex.h platform/scene/Scene.h platform/services/Log.h platform/params/ParamStore.h \
    platform/scenario/ScenarioEngine.h platform/screens/Config.h platform/Runtime.h \
    backend/GameServer.h game/state/StoryKey.h \
    frontend/script/ScriptRunner.h frontend/sdl/SdlWindow.h frontend/text/TextScreen.h; do
    mkdir -p "$tree/src/$(dirname "$header")"
    echo "#pragma once" >"$tree/src/$header"
  done
  mkdir -p "$tree/src/$(dirname "$file")"
  printf '#pragma once\n// a file of its layer\n%s\n' "$include" >"$tree/src/$file"
  set +e
  out=$(bash "$check" "$tree" 2>&1)
  status=$?
  set -e
  if [ "$expect" = pass ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAIL: $file with '$include' should pass; got: $out"
      failures=$((failures + 1))
    fi
  elif [ "$status" -eq 0 ] || [[ $out != *"$file:3:"*"$expect"* ]]; then
    echo "FAIL: $file with '$include' should fail naming '$file:3: ... $expect'; got ($status): $out"
    failures=$((failures + 1))
  fi
done <<'CASES'
platform/scene/Planted.h|#include "game/state/StoryKey.h"|includes game/state/StoryKey.h
platform/scene/Planted.h|#include "platform/scene/Scene.h"|pass
platform/scene/Planted.h|  #  include "frontend/sdl/SdlWindow.h"|includes frontend/sdl/SdlWindow.h
backend/Planted.cpp|#include "game/state/StoryKey.h"|includes game/state/StoryKey.h
platform/scene/Planted.cpp|#include "backend/GameServer.h"|includes backend/GameServer.h
base/Planted.h|#include "platform/scene/Scene.h"|includes platform/scene/Scene.h
game/home/Planted.cpp|#include "platform/scene/Scene.h"|pass
game/home/Planted.cpp|#include "base/Hex.h"|pass
game/home/Planted.cpp|#include "frontend/script/ScriptRunner.h"|includes frontend/script/ScriptRunner.h
frontend/text/Planted.cpp|#include <SDL.h>|includes SDL outside frontend/sdl
frontend/script/Planted.cpp|#include "frontend/sdl/SdlWindow.h"|includes frontend/sdl/SdlWindow.h
frontend/script/Planted.cpp|#include "game/state/StoryKey.h"|includes game/state/StoryKey.h
frontend/sdl/Planted.cpp|#include <SDL.h>|pass
apps/tovrin/main.cpp|#include "frontend/sdl/SdlWindow.h"|pass
platform/services/Planted.cpp|#include "platform/scene/Scene.h"|includes platform/scene/Scene.h
platform/services/Planted.cpp|#include "platform/services/Log.h"|pass
platform/scene/Planted.cpp|#include "platform/services/Log.h"|pass
platform/scene/Planted.cpp|#include "platform/params/ParamStore.h"|includes platform/params/ParamStore.h
platform/params/Planted.cpp|#include "platform/scenario/ScenarioEngine.h"|includes platform/scenario/ScenarioEngine.h
platform/params/Planted.cpp|#include "platform/scene/Scene.h"|includes platform/scene/Scene.h
platform/scenario/Planted.cpp|#include "platform/params/ParamStore.h"|pass
platform/scenario/Planted.cpp|#include "platform/screens/Config.h"|includes platform/screens/Config.h
platform/screens/Planted.cpp|#include "platform/scenario/ScenarioEngine.h"|pass
platform/screens/Planted.cpp|#include "platform/Runtime.h"|includes platform/Runtime.h
platform/Planted.cpp|#include "platform/screens/Config.h"|pass
CASES

# The checkout itself passes.
if ! out=$(bash "$check" 2>&1); then
  echo "FAIL: the checkout has includes that point up a layer: $out"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "check-includes: all cases as expected"
exit "$failures"
