#!/usr/bin/env python3
"""The page in headless Chromium: the seeded runs' traces beside korvane-sim's,
the page on a 1920 x 1080 window, keys, the stored speed, the dialog and the
preview.
Usage: page_test.py SITE_DIR KORVANE_SIM CASE   (CASE: trace, stored-speed,
screenshot, keys, live-stored-speed, dialog, preview)"""
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Chromium, Site, decode_png  # noqa: E402

SPEED_ITEM = "HKCU\\Software\\Velthorn"

# Seeded runs: every speed level through the keys, a deactivation and its
# return, mouse moves under the tolerance, and Esc closing the saver.
RUNS = [
    (1, 600, ""),
    (7, 700, "10:key:-,20:key:-,30:key:-,40:key:-,50:key:-,60:key:=,80:key:=,100:key:=,120:key:=,"
             "140:key:=,160:key:=,180:key:=,200:key:-"),
    (3, 500, "50:move,50:move,51:move,60:up,100:deactivate,130:activate,131:activate,200:tick,"
             "300:key:\\x1b,301:key:="),
    (4000000000, 400, "250:deactivate,390:syskey"),
]

# What localStorage holds beside the registry file that says the same, and
# the SpeedLevel the scene starts at.
STORED = [
    (None, 4),
    ('"Speed"=dword:00000000', 1),
    ('"Speed"=dword:00000002', 3),
    ('"Speed"=dword:00000005', 6),
    ('"Speed"=dword:fffffff9', 1),   # -7
    ('"Speed"=dword:00000009', 6),
    ('"Speed"="3"', 4),              # a string: as nothing stored
    ('"Speed"=hex:03,00,00,00', 4),  # binary: not a number either
    ('Speed=3', 4),                  # not the editor's text
]


def registry_file(folder, text):
    path = os.path.join(folder, "registry.reg")
    if text is not None:
        with open(path, "w", encoding="utf-8") as f:
            f.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
                    + text + "\r\n")
    return path


def sim_trace(sim, seed, frames, events, stored):
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "trace.jsonl")
        env = dict(os.environ, KORVANE_REGISTRY=registry_file(folder, stored))
        subprocess.run([sim, "--seed", str(seed), "--frames", str(frames), "--events", events, "--trace", trace],
                       env=env, check=True)
        with open(trace, encoding="utf-8") as f:
            return f.read()


def set_storage(browser, site, text):
    """localStorage of the site's origin, from a page of it that runs nothing."""
    browser.navigate(site.url + "no-such-page")
    browser.evaluate("localStorage.clear()")
    if text is not None:
        browser.evaluate("localStorage.setItem(%s, %s)" % (json.dumps(SPEED_ITEM), json.dumps(text)))


def page_trace(browser, site, seed, frames, events):
    query = urllib.parse.urlencode({"seed": seed, "frames": frames, "events": events})
    browser.navigate(site.url + "index.html?" + query)
    browser.wait_for("document.title == 'done' || document.title.startsWith('failed')", "the trace")
    assert browser.evaluate("document.title") == "done", browser.evaluate("document.getElementById('trace').textContent")
    return browser.evaluate("document.getElementById('trace').textContent")


def same_trace(expected, got, what):
    if expected == got:
        return
    for number, (a, b) in enumerate(zip(expected.splitlines(), got.splitlines())):
        if a != b:
            raise AssertionError("%s: line %d differs\n  korvane-sim: %s\n  the page:    %s" % (what, number, a, b))
    raise AssertionError("%s: %d lines from korvane-sim, %d from the page"
                         % (what, len(expected.splitlines()), len(got.splitlines())))


def case_trace(browser, site, sim):
    for seed, frames, events in RUNS:
        set_storage(browser, site, None)
        expected = sim_trace(sim, seed, frames, events, None)
        same_trace(expected, page_trace(browser, site, seed, frames, events), "seed %d, events %r" % (seed, events))
    # The closing runs end with the close, as korvane-sim's do.
    assert sim_trace(sim, 3, 500, RUNS[2][2], None).endswith('{"event":"closed","frame":300}\n')
    # A bad script is refused with korvane-sim's own message.
    refused = subprocess.run([sim, "--frames", "5", "--events", "4:jump"], capture_output=True, text=True)
    assert refused.returncode == 2
    browser.navigate(site.url + "index.html?" + urllib.parse.urlencode({"frames": 5, "events": "4:jump"}))
    browser.wait_for("document.title != 'KORVANE'", "the page's answer")
    assert browser.evaluate("document.title") == "failed"
    assert browser.evaluate("document.getElementById('trace').textContent") == refused.stderr


def case_stored_speed(browser, site, sim):
    for text, level in STORED:
        set_storage(browser, site, text)
        expected = sim_trace(sim, 2, 30, "", text)
        got = page_trace(browser, site, 2, 30, "")
        same_trace(expected, got, "stored %r" % text)
        assert json.loads(got.splitlines()[0])["SpeedLevel"] == level, (text, got.splitlines()[0][:400])


def data(browser, name):
    return browser.evaluate("document.documentElement.dataset.%s" % name)


def start_page(browser, site, stored=None):
    set_storage(browser, site, stored)
    browser.navigate(site.url + "index.html")
    browser.wait_for("document.documentElement.dataset.state == 'running'", "the scene's first frame")


def case_screenshot(browser, site, sim):
    start_page(browser, site)
    width, height, rows = decode_png(browser.screenshot())
    assert (width, height) == (1920, 1080), (width, height)
    # The page at twice its size at 320,60; the bars black.
    left, top, right, bottom = 320, 60, 1600, 1020
    for y in range(height):
        row = rows[y]
        if top <= y < bottom:
            bars = row[:left] + row[right:]
        else:
            bars = row
        lit = [x for x, pixel in enumerate(bars) if pixel != (0, 0, 0)]
        assert not lit, "row %d: a bar is not black at %d" % (y, lit[0])
    colours = set()
    for y in range(top, bottom, 2):
        upper, lower = rows[y], rows[y + 1]
        for x in range(left, right, 2):
            block = {upper[x], upper[x + 1], lower[x], lower[x + 1]}
            assert len(block) == 1, "the page pixel at %d,%d is not one 2 x 2 block: %s" % (
                (x - left) // 2, (y - top) // 2, block)
            colours |= block
    assert len(colours) > 32, "the page shows only %d colours" % len(colours)
    out = os.environ.get("KORVANE_SCREENSHOT")
    if out:
        with open(out, "wb") as f:
            f.write(browser.screenshot())


CURSOR = "document.documentElement.style.cursor"


def case_keys(browser, site, sim):
    start_page(browser, site)
    assert data(browser, "speedLevel") == "4"
    assert browser.evaluate(CURSOR) == "none", "the cursor shows over the running saver"
    browser.key("=", "Equal", "=", 187)
    browser.wait_for("document.documentElement.dataset.speedLevel == '5'", "'=' to speed it up")
    browser.wait_for("document.fullscreenElement != null", "a key to ask for full screen")
    for _ in range(3):
        browser.key("-", "Minus", "-", 189)
    browser.wait_for("document.documentElement.dataset.speedLevel == '2'", "'-' to slow it down")
    # Keys that type nothing leave it running.
    browser.key("Shift", "ShiftLeft", None, 16)
    browser.key("ArrowLeft", "ArrowLeft", None, 37)
    browser.key("x", "KeyX", "x", 88)
    browser.wait_for("document.documentElement.dataset.state == 'ended'", "a character to end it")
    # The fade to black, FadeOut(100), one step a blank (with the exit's two
    # flips around it when the other page was in front), ends on black.
    assert data(browser, "fadeBlanks") in ("101", "103"), data(browser, "fadeBlanks")
    assert browser.evaluate("Array.from(document.getElementById('page').getContext('2d')"
                            ".getImageData(0, 0, 640, 480).data).every((v, i) => i % 4 == 3 || v == 0)")
    assert browser.evaluate("!document.getElementById('ended').hidden")
    assert data(browser, "speedLevel") == "2"
    assert browser.evaluate(CURSOR) == "", "the cursor stays hidden after the end"
    browser.wait_for("document.fullscreenElement == null", "the end to leave full screen")
    browser.click(960, 300)
    browser.wait_for("document.documentElement.dataset.state == 'running'", "a click to start it again")
    browser.wait_for("document.fullscreenElement != null", "the click to ask for full screen")
    # A new run reads the stored speed again: the keys stored nothing.
    assert data(browser, "speedLevel") == "4"
    assert browser.evaluate(CURSOR) == "none", "the cursor shows over the saver started again"
    browser.click(960, 300)
    browser.wait_for("document.documentElement.dataset.state == 'ended'", "a press to end it")


def case_live_stored_speed(browser, site, sim):
    for text, level in [('"Speed"=dword:00000001', 2), ('"Speed"="3"', 4), ("garbage", 4)]:
        start_page(browser, site, text)
        assert data(browser, "speedLevel") == str(level), (text, data(browser, "speedLevel"))


def open_dialog(browser):
    browser.key("q", "KeyQ", "q", 81)
    browser.wait_for("document.documentElement.dataset.state == 'ended'", "the end")
    browser.evaluate("document.getElementById('settings').click()")
    browser.wait_for("!document.getElementById('dialog').hidden", "the dialog")


def text_of(browser, id):
    return browser.evaluate("document.getElementById(%s).textContent" % json.dumps(id))


def case_dialog(browser, site, sim):
    start_page(browser, site, '"Speed"="3"')
    open_dialog(browser)
    # A bad value: the designed position and its label.
    assert browser.evaluate("document.getElementById('dialog-SpeedBar').value") == "4"
    assert text_of(browser, "dialog-labSpeed") == "조금 빠름"
    assert text_of(browser, "dialog-Label1") == "속도를 정하십시오"
    assert text_of(browser, "dialog-butOK") == "확인" and text_of(browser, "dialog-butCancel") == "취소"
    bar = "document.getElementById('dialog-SpeedBar')"
    browser.evaluate("%s.value = '1'; %s.dispatchEvent(new Event('input'))" % (bar, bar))
    assert text_of(browser, "dialog-labSpeed") == "조금 느림"
    # Cancel stores nothing.
    browser.evaluate("document.getElementById('dialog-butCancel').click()")
    browser.wait_for("document.getElementById('dialog').hidden", "Cancel to close it")
    item = "localStorage.getItem(%s)" % json.dumps(SPEED_ITEM)
    assert browser.evaluate(item) == '"Speed"="3"'
    # OK stores the position as the registry editor writes it.
    browser.evaluate("document.getElementById('settings').click()")
    browser.wait_for("!document.getElementById('dialog').hidden", "the dialog again")
    browser.evaluate("%s.value = '0'; %s.dispatchEvent(new Event('input'))" % (bar, bar))
    assert text_of(browser, "dialog-labSpeed") == "아주 느림"
    browser.evaluate("document.getElementById('dialog-butOK').click()")
    browser.wait_for("document.getElementById('dialog').hidden", "OK to close it")
    assert browser.evaluate(item) == '"Speed"=dword:00000000', browser.evaluate(item)
    browser.click(960, 300)
    browser.wait_for("document.documentElement.dataset.state == 'running'", "the saver again")
    assert data(browser, "speedLevel") == "1"


# The rows of the preview's canvas that are wholly the wipe's red line.
RED_ROWS = """(() => {
  const image = document.getElementById('preview').getContext('2d').getImageData(0, 0, 152, 112);
  const rows = [];
  for (let y = 0; y < 112; ++y) {
    let red = true;
    for (let x = 0; x < 152 && red; ++x) {
      const i = (y * 152 + x) * 4;
      red = image.data[i] == 255 && image.data[i + 1] == 0 && image.data[i + 2] == 0;
    }
    if (red) rows.push(y);
  }
  return rows.join(',');
})()"""


def case_preview(browser, site, sim):
    # At the fastest stored speed the preview does not pause between steps.
    start_page(browser, site, '"Speed"=dword:00000005')
    browser.key("q", "KeyQ", "q", 81)
    browser.wait_for("document.documentElement.dataset.state == 'ended'", "the end")
    browser.wait_for(RED_ROWS + " != ''", "the preview's red line")
    first = browser.evaluate(RED_ROWS)
    browser.wait_for(RED_ROWS + " != '' && " + RED_ROWS + " != %s" % json.dumps(first), "the red line to move")
    # Above the line going down, black; below it, the scene's last picture.
    lit = browser.evaluate("Array.from(document.getElementById('preview').getContext('2d')"
                           ".getImageData(0, 0, 152, 112).data).filter((v, i) => i % 4 != 3 && v > 0).length")
    assert lit > 0, "the preview shows nothing of the scene"


CASES = {
    "preview": case_preview,
    "trace": case_trace,
    "stored-speed": case_stored_speed,
    "screenshot": case_screenshot,
    "keys": case_keys,
    "live-stored-speed": case_live_stored_speed,
    "dialog": case_dialog,
}


def main():
    site_dir, sim, case = sys.argv[1:4]
    site = Site(site_dir)
    browser = Chromium()
    try:
        CASES[case](browser, site, sim)
    finally:
        browser.close()
        site.close()
    print("page: %s passed" % case)


if __name__ == "__main__":
    main()
