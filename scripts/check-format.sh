#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted as .clang-format says
# (clang-format --dry-run -Werror); `make format` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || { echo "check-format: clang-format is not installed" >&2; exit 2; }
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror
