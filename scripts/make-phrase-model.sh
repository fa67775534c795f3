#!/usr/bin/env bash
# Refreshes the Japanese phrase model the text layout breaks lines with
# (src/platform/scene/phrases-ja.json) from the npm package `budoux`, pinned by
# scripts/phrase-model/package-lock.json. The model is committed, so building
# needs neither node nor the network; run this only to take a newer model.
#
#   scripts/make-phrase-model.sh
set -euo pipefail

cd "$(dirname "$0")/phrase-model"
npm ci --no-audit --no-fund --silent
node -e '
const model = require("budoux").jaModel;
const groups = Object.keys(model).sort();
const out = {};
for (const g of groups) {
  out[g] = {};
  for (const k of Object.keys(model[g]).sort()) out[g][k] = model[g][k];
}
process.stdout.write(JSON.stringify(out) + "\n");
' >../../src/platform/scene/phrases-ja.json
echo "src/platform/scene/phrases-ja.json: $(wc -c <../../src/platform/scene/phrases-ja.json) bytes"
