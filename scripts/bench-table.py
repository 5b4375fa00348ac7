#!/usr/bin/env python3
"""Prints the benchmark figures as a Markdown table, each beside its reference.

Takes Google Benchmark JSON files; a figure found in several runs counts with
its best (smallest) time, the one least disturbed by other work on the machine.
"""
import json
import sys

NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def best_times(paths):
    best = {}
    runs = {}
    context = None
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = context or data["context"]
        for run in data["benchmarks"]:
            if run.get("run_type") != "iteration" or run.get("error_occurred"):
                continue
            ns = run["real_time"] * NS_PER_UNIT[run["time_unit"]]
            name = run["run_name"]
            best[name] = min(best.get(name, ns), ns)
            runs[name] = runs.get(name, 0) + 1
    return best, context, min(runs.values(), default=0)


def show(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns:.0f} ns"


def main(paths):
    t, context, runs = best_times(paths)
    missing = [name for name in REQUIRED if name not in t]
    if missing:
        sys.exit("missing benchmark results: " + ", ".join(missing))

    fill = t["BM_FloorFill640x480"]
    copy450 = t["BM_FloorCopy/bytes:288000"]
    copy480 = t["BM_FloorCopy/bytes:307200"]
    floor = fill + copy450  # one clear and one background window: the least a frame does
    frames = {
        "floating pictures": t["BM_SceneFrame/kind:0"],
        "fly-by (background, 8 star passes)": t["BM_SceneFrame/kind:1"],
        "panel (41 text calls + speed line)": t["BM_SceneFrame/kind:2"],
    }
    heaviest = max(frames.values())

    rows = []  # figure, time, reference, ratio, target, met

    def row(figure, ns, reference="", ratio=None, target="", met=None):
        rows.append((figure, show(ns), reference, "" if ratio is None else f"{ratio:.2f} x",
                     target, "" if met is None else ("yes" if met else "**no**")))

    row("floor: memset 640 x 480", fill)
    row("floor: memcpy 640 x 450", copy450)
    row("floor: memcpy 640 x 480", copy480)
    for name, ns in frames.items():
        is_heaviest = ns == heaviest
        row(f"frame step: {name}", ns, f"floor fill + copy 450 = {show(floor)}", ns / floor,
            "heaviest <= 4 x floor and < 0.5 ms" if is_heaviest else "",
            (ns <= 4 * floor and ns < 0.5e6) if is_heaviest else None)
    panel = t["BM_MessagePanel"]
    row("message panel alone, glyph cache warm", panel, target="< 100 µs", met=panel < 100e3)

    modes = ["Horizontal", "Vertical", "ThreeD"]
    for mode, label in enumerate(modes):
        few = t[f"BM_StarFieldUpdate/mode:{mode}/stars:200"]
        row(f"star field {label}, 200 stars", few, target="a few µs (<= 3 µs)", met=few <= 3e3)
    for mode, label in enumerate(modes):
        few = t[f"BM_StarFieldUpdate/mode:{mode}/stars:200"]
        many = t[f"BM_StarFieldUpdate/mode:{mode}/stars:10000"]
        per_star = (many / 10000) / (few / 200)
        row(f"star field {label}, 10,000 stars", many, f"50 x the 200-star pass = {show(50 * few)}",
            per_star, "linear: per star <= 1.5 x", per_star <= 1.5)

    copy = lambda pixels: t[f"BM_PresentCopy32/pixels:{pixels}"]
    expand = t["BM_PresentExpandPage/baseline:0"] if "BM_PresentExpandPage/baseline:0" in t else None
    baseline = t["BM_PresentExpandPage/baseline:1"]
    page = copy(640 * 480)
    sdl = t.get("BM_PresentSdlBlit")
    memcpy_page = f"memcpy of the 32-bit page = {show(page)}"
    if expand is not None:
        row("present: 8-bit page through the palette to 32 bits (AVX-512 VBMI)", expand, memcpy_page,
            expand / page, "<= 1.5 x", expand <= 1.5 * page)
    row("present: the same, baseline instruction set", baseline, memcpy_page, baseline / page,
        "" if expand is not None else "<= 1.5 x", None if expand is not None else baseline <= 1.5 * page)
    fastest = expand if expand is not None else baseline
    if sdl is not None:
        row("present: the same, against SDL_BlitSurface INDEX8 -> ARGB8888", fastest, f"SDL = {show(sdl)}",
            fastest / sdl, "< 1 x", fastest < sdl)
    screens = [(1280, 1024, 1280 * 960, "twice"), (1920, 1080, 1280 * 960, "twice"),
               (1366, 768, 1024 * 768, "fit 1.6 x"), (2560, 1440, 1920 * 1440, "three times")]
    for w, h, pixels, how in screens:
        for loops, label in ((0, "AVX-512 VBMI"), (1, "baseline")):
            name = f"BM_PresentScale/w:{w}/h:{h}/baseline:{loops}"
            if name not in t:
                continue
            ns = t[name]
            row(f"present: page to a {w} x {h} screen ({how}) in one pass, {label}", ns,
                f"memcpy of its {pixels // 1000}k pixels = {show(copy(pixels))}", ns / copy(pixels))
    stretch = t.get("BM_PresentSdlStretch")
    ours = t.get("BM_PresentScale/w:1920/h:1080/baseline:0", t["BM_PresentScale/w:1920/h:1080/baseline:1"])
    if stretch is not None:
        row("present: before, expand then SDL_BlitScaled to 1440 x 1080", stretch,
            f"one pass to 1280 x 960 = {show(ours)}", stretch / ours)
    setup = t["BM_SetUp"]
    row("set-up without its vertical-blank waits", setup, target="< 20 ms", met=setup < 20e6)

    print(f"{context['num_cpus']} CPUs at {context['mhz_per_cpu']} MHz, "
          f"load average {' '.join(f'{x:.1f}' for x in context.get('load_avg', []))}, "
          f"each figure the best of {runs} runs\n")
    print("| figure | time | reference | ratio | target | met |")
    print("|---|---:|---|---:|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


REQUIRED = [
    "BM_FloorFill640x480", "BM_FloorCopy/bytes:288000", "BM_FloorCopy/bytes:307200",
    "BM_SceneFrame/kind:0", "BM_SceneFrame/kind:1", "BM_SceneFrame/kind:2", "BM_MessagePanel",
    "BM_PresentExpandPage/baseline:1", "BM_PresentCopy32/pixels:307200", "BM_PresentCopy32/pixels:1228800",
    "BM_PresentCopy32/pixels:786432", "BM_PresentCopy32/pixels:2764800", "BM_PresentScale/w:1920/h:1080/baseline:1",
    "BM_SetUp",
] + [f"BM_StarFieldUpdate/mode:{m}/stars:{n}" for m in range(3) for n in (200, 10000)]

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: bench-table.py RESULT.json...")
    main(sys.argv[1:])
