#!/usr/bin/env python3
"""The page's figures: the size of korvane.wasm and korvane.js, the frame step
in WebAssembly (node running the page's build of bench/step.cpp) beside the
native one, and the first picture and the first frame of the scene after its
set-up in headless Chromium, from the start of the page's load (the median of
several loads, each in a fresh browser).
Usage: measure-web.py DEFAULT_BUILD WEB_BUILD [LOADS]"""
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app", "web"))
from chromium import Chromium, Site  # noqa: E402


def step_us(command):
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return float(re.search(r"frame step: ([0-9.]+) us", output).group(1))


def main():
    native_build, web_build = sys.argv[1], sys.argv[2]
    loads = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    site_dir = os.path.join(web_build, "web")
    wasm = os.path.getsize(os.path.join(site_dir, "korvane.wasm"))
    js = os.path.getsize(os.path.join(site_dir, "korvane.js"))
    print("size: korvane.wasm %d bytes + korvane.js %d bytes = %.2f MB" % (wasm, js, (wasm + js) / 1e6))

    # Alternating, so that a busy moment of the machine falls on both alike.
    native, web = [], []
    for _ in range(3):
        native.append(step_us([os.path.join(native_build, "bench", "bench_step")]))
        # Without node's fetch, the program reads its .wasm from the disk.
        web.append(step_us(["node", "--no-experimental-fetch", os.path.join(web_build, "bench", "bench_step.js")]))
    print("frame step: native %.1f us, WebAssembly %.1f us (best of 3 runs each): %.2f x"
          % (min(native), min(web), min(web) / min(native)))

    site = Site(site_dir)
    pictures, frames = [], []
    try:
        for _ in range(loads):
            browser = Chromium()
            try:
                browser.navigate(site.url + "index.html")
                browser.wait_for("document.documentElement.dataset.state == 'running'", "the first frame")
                pictures.append(float(browser.evaluate("document.documentElement.dataset.firstPictureMs")))
                frames.append(float(browser.evaluate("document.documentElement.dataset.firstFrameMs")))
            finally:
                browser.close()
    finally:
        site.close()
    print("first picture (the set-up's first fade step): median %.0f ms (%.0f to %.0f) of %d loads"
          % (statistics.median(pictures), min(pictures), max(pictures), loads))
    print("first frame after the set-up's fades: median %.0f ms (%.0f to %.0f)"
          % (statistics.median(frames), min(frames), max(frames)))


if __name__ == "__main__":
    main()
