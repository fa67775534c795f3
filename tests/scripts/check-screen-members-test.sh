#!/usr/bin/env bash
# The screen-member check on small planted headers: each case is one class in
# a header of src/game; the check must pass or name the file, line and member.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-screen-members.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
run_case() { # expected (pass, or the text the failure must show), then the header's body
  local expect=$1 body=$2 tree="$work/case"
  rm -rf "$tree"
  mkdir -p "$tree/src/game/home"
  printf '#pragma once\n%s\n' "$body" >"$tree/src/game/home/Planted.h"
  set +e
  out=$(python3 "$check" "$tree" 2>&1)
  status=$?
  set -e
  if [ "$expect" = pass ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAIL: should pass: $body; got: $out"
      failures=$((failures + 1))
    fi
  elif [ "$status" -eq 0 ] || [[ $out != *"game/home/Planted.h:"*"$expect"* ]]; then
    echo "FAIL: should fail naming '$expect': $body; got ($status): $out"
    failures=$((failures + 1))
  fi
}

registered='class Planted : public View {
public:
    static void registerType(BehaviourRegistry& registry);'
run_case "Planted: public data member 'SceneObject* title = nullptr;'" "$registered
    SceneObject* title = nullptr;
};"
run_case "public data member 'std::vector<SceneObject*> charaObject;'" "$registered
    // one per god
    std::vector<SceneObject*> charaObject;
};"
run_case "public data member 'std::function<void()> onDone;'" "$registered
    std::function<void()> onDone;
};"
run_case "public data member 'std::int32_t chapter {0};'" "$registered
    std::int32_t chapter {0};
};"
# A base of screens (no registerType of its own) is held to the same rule.
run_case "Base: public data member 'Config* config = nullptr;'" "class Base : public View {
public:
    Config* config = nullptr;
};"
# Methods, constants, types and private or protected members are allowed.
run_case pass "$registered
    ScenarioEngine& Engine();
    void show(std::int32_t selectChara);
    bool reading() const { return m_reading; }
    const std::vector<SceneObject*>& charaObject() const;
    void onFrame() override;
    static constexpr float kButtonStep = 1.8f;
    static constexpr const char* text = \"a; b\";
    enum class Kind { A, B };
    using List = std::vector<int>;
    Planted() = default;
    ~Planted() override;
protected:
    int m_shared = 0;
private:
    bool m_reading = false;
    SceneObject* m_title = nullptr;
};"
# A plain class with no base and no registration (a value type) is not a screen.
run_case pass "struct Step {
    int chapter = 0;
    std::string label;
};"

# The checkout itself passes.
if ! out=$(python3 "$check" 2>&1); then
  echo "FAIL: the checkout has a screen with a public data member: $out"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "check-screen-members: all cases as expected"
exit "$failures"
