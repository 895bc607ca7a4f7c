#!/usr/bin/env python3
"""What the web page costs, in headless Chromium on a local server: the
download (each file as served and gzip-compressed, as a server that
compresses would send it), the time from navigation to the first complete
title frame on screen (a first visit with an empty profile, and a reload
with the browser's cache and the game's storage filled), CPU and the game's
wake-ups while it waits (for the number of players, in the name entry with
its blinking cursor, at the control centre, in the countdown), and the tab's
memory.

Usage: web_cost.py SITE [SECONDS] [RUNS]
"""
import gzip
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
from chromium import press, type_text  # noqa: E402
from idle_cost import rss_kb  # noqa: E402

SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
LOADED = ["index.html", "page.js", "quorix.js", "quorix.wasm", "packs/classic/QRX1.DAT"]

# Recorded by the page itself at the animation frame after the title was
# handed to the canvas: the frame on screen, not the poll that saw it.
TITLE_HOOK = """
window.addEventListener('DOMContentLoaded', () => quorixPage.onFrame.push((p) => {
  if (window.quorixTitleAt) return;
  let s = '';
  for (let i = 0; i < p.screen.cells.length; i += 2) s += String.fromCharCode(p.screen.cells[i]);
  if (s.includes('QUORIX Part 1')) requestAnimationFrame(() => { window.quorixTitleAt = performance.now(); });
}));
"""


def text_of(b):
    return b.evaluate("(() => { const c = quorixPage.screen.cells; let s = '';"
                      " for (let i = 0; i < c.length; i += 2) s += String.fromCharCode(c[i]);"
                      " return s; })()") or ""


def wait_for(b, text, timeout=30.0):
    b.wait_until("typeof quorixPage != 'undefined' && (() => { const c = quorixPage.screen.cells;"
                 " let s = ''; for (let i = 0; i < c.length; i += 2) s += String.fromCharCode(c[i]);"
                 " return s.includes(%r); })()" % text, timeout=timeout, what=repr(text))


def title_time(b):
    b.wait_until("window.quorixTitleAt", what="the title frame")
    return b.evaluate("window.quorixTitleAt")


def renderer(b):
    infos = b.call_browser("SystemInfo.getProcessInfo")["processInfo"]
    return [p for p in infos if p["type"] == "renderer"]


def waiting_cost(b, what):
    before_cpu = sum(p["cpuTime"] for p in renderer(b))
    before = b.metrics()
    wakes = b.evaluate("quorixPage.wakes")
    time.sleep(SECONDS)
    after = b.metrics()
    cpu = sum(p["cpuTime"] for p in renderer(b)) - before_cpu
    print("  %-34s renderer CPU %5.2f %%  script %6.1f ms  tasks %6.1f ms  game wake-ups %3d" % (
        what, 100 * cpu / SECONDS, 1000 * (after["ScriptDuration"] - before["ScriptDuration"]),
        1000 * (after["TaskDuration"] - before["TaskDuration"]),
        b.evaluate("quorixPage.wakes") - wakes))


def main():
    print("Download (%s):" % SITE)
    total = total_gz = 0
    for name in LOADED:
        with open(os.path.join(SITE, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total, total_gz = total + len(data), total_gz + packed
        print("  %-24s %9d bytes  %9d gzip" % (name, len(data), packed))
    print("  %-24s %9d bytes  %9d gzip" % ("all", total, total_gz))

    server = chromium.Server(SITE)
    first, again = [], []
    try:
        for _ in range(RUNS):
            with tempfile.TemporaryDirectory(prefix="quorix-bench-") as profile:
                b = chromium.Browser(profile=profile)
                try:
                    b.call("Page.addScriptToEvaluateOnNewDocument", source=TITLE_HOOK)
                    b.go(server.url)
                    first.append(title_time(b))
                    b.reload()
                    time.sleep(0.2)
                    again.append(title_time(b))
                finally:
                    b.close()
        print("Navigation to the first complete title frame, median of %d:" % RUNS)
        print("  first visit %6.1f ms (%s)" % (statistics.median(first),
                                                ", ".join("%.0f" % t for t in first)))
        print("  reload      %6.1f ms (%s)" % (statistics.median(again),
                                                ", ".join("%.0f" % t for t in again)))

        with tempfile.TemporaryDirectory(prefix="quorix-bench-") as profile:
            b = chromium.Browser(profile=profile)
            try:
                b.call("Performance.enable")
                b.go(server.url)
                print("While the game waits, %g s each:" % SECONDS)
                wait_for(b, "HOW MANY PLAYERS (1-4)?")
                waiting_cost(b, "for the number of players")
                type_text(b, "1")
                wait_for(b, "PLEASE SIGN IN:")
                waiting_cost(b, "in the name entry (cursor blinks)")
                type_text(b, "ann")
                press(b, "Enter")
                wait_for(b, "CHOOSE YOUR LEVEL")
                type_text(b, "1")
                wait_for(b, "PICK YOUR TOPIC")
                waiting_cost(b, "at the control centre")
                press(b, "Enter")
                wait_for(b, "seconds to answer.")
                waiting_cost(b, "in the countdown")
                m = b.metrics()
                game = sum(rss_kb(p["id"]) for p in renderer(b))
                print("Memory of the tab: JavaScript heap %.1f MB used (%.1f MB held), the game's"
                      " WebAssembly memory %.1f MB" % (m["JSHeapUsedSize"] / 1e6,
                                                       m["JSHeapTotalSize"] / 1e6,
                                                       b.evaluate("HEAPU8.length") / 1e6))
            finally:
                b.close()
        # The same browser showing a plain text page of the same server.
        with tempfile.TemporaryDirectory(prefix="quorix-bench-") as profile:
            b = chromium.Browser(profile=profile)
            try:
                b.go(server.url + "LICENSES.txt")
                b.wait_until("document.readyState == 'complete'")
                time.sleep(1)
                plain = sum(rss_kb(p["id"]) for p in renderer(b))
                print("  renderer processes resident: %d KB in the countdown, %d KB for a plain"
                      " text page, %d KB more" % (game, plain, game - plain))
            finally:
                b.close()
    finally:
        server.close()


if __name__ == "__main__":
    main()
