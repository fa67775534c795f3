# Sourced by the window benchmarks: print_start_steps FILE prints the median of
# each step of the game's start (the "start: STEP MS" lines TOVRIN_TRACE_START
# writes, gathered from several runs into FILE).
print_start_steps() {
    python3 - "$1" <<'PY'
import statistics, sys
steps = {}
for line in open(sys.argv[1]):
    name, _, ms = line[len("start: "):].rstrip().rpartition(" ")
    steps.setdefault(name, []).append(float(ms))
for name, values in steps.items():
    print("  %-40s %8.1f" % (name, statistics.median(values)))
PY
}
