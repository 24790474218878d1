#!/usr/bin/env python3
"""Plays the web build in headless Chromium and compares its pictures with the native game's.

    tests/web/browser_test.py --page build/web --native PATH/TO/zenthra [--out DIR]

The commands of tests/web/browser_path.zs run in the page: waits count the game's own frame
ticks, `until` polls where the game says an object is, and clicks go through the DevTools
protocol as real mouse or touch input at the object's place on the page. The same file run by
the native program gives the reference pictures; each `shot` of the page must match its
reference within the tolerance below. Touch and mouse take turns for the clicks. At the end the
page's frame report (performance.now around each tick and render) is written beside the
pictures and its summary printed.
"""
import argparse
import io
import json
import os
import shlex
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
import cdp  # noqa: E402
import serve  # noqa: E402

WIDTH, HEIGHT = 1024, 768
# A pixel differs when one of its channels is off by more than CHANNEL_TOLERANCE; a picture
# matches when at most PIXEL_SHARE of its pixels differ. The web build rasterises with cairo
# where the native one may use AGG (other edge coverage), and the page's frames come on the
# wall clock (a looping sparkle may stand elsewhere), so a few per cent of edge and sparkle
# pixels may differ; a wrong screen, a missing layer or a shifted layout differs in far more.
CHANNEL_TOLERANCE = 48
PIXEL_SHARE = 0.04
TICK_SECONDS = 1 / 30  # for time-outs only; waits count real ticks


class Failure(Exception):
    pass


def parse_script(path):
    cmds = []
    with open(path) as f:
        for n, line in enumerate(f, 1):
            words = shlex.split(line, comments=True)
            if words:
                cmds.append((n, words))
    return cmds


def run_native(native, script, out, extra=(), stats_name="frames-native.txt"):
    os.makedirs(out, exist_ok=True)
    stats = os.path.join(out, stats_name)
    r = subprocess.run([native, "--headless", "--threads", "0", "--script", script, "--stats", stats, *extra],
                       cwd=out, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        raise Failure(f"the native run of {script} failed (status {r.returncode}):\n{r.stdout[-3000:]}")
    return stats


def compare(png_page, png_native, diff_path):
    from PIL import Image, ImageChops
    a = Image.open(io.BytesIO(png_page)).convert("RGB")
    b = Image.open(png_native).convert("RGB")
    if a.size != b.size:
        return 1.0, f"sizes differ: page {a.size}, native {b.size}"
    d = ImageChops.difference(a, b)
    # The largest channel difference of each pixel, then those over the tolerance.
    r, g, bl = d.split()
    worst = ImageChops.lighter(ImageChops.lighter(r, g), bl)
    over = worst.point(lambda v: 255 if v > CHANNEL_TOLERANCE else 0)
    share = over.histogram()[255] / (a.size[0] * a.size[1])
    if share > PIXEL_SHARE and diff_path:
        over.save(diff_path)
    return share, ""


class Page:
    def __init__(self, browser):
        self.b = browser
        self.clicks = 0

    def ticks(self):
        return self.b.evaluate("Module._zen_ticks()")

    def locate(self, path):
        return json.loads(self.b.evaluate(f"Module.ccall('zen_locate', 'string', ['string'], [{json.dumps(path)}])"))

    def ended(self):
        return self.b.evaluate("window.zenEnded === undefined ? null : window.zenEnded")

    def wait_ticks(self, n):
        target = self.ticks() + n
        deadline = time.monotonic() + 10 + n * TICK_SECONDS * 4
        while self.ticks() < target:
            if time.monotonic() > deadline:
                raise Failure(f"the page made no {n} ticks in time")
            time.sleep(0.005)

    def until(self, test, max_ticks, what):
        start = self.ticks()
        while not test():
            if self.ended() is not None:
                raise Failure(f"the game ended (status {self.ended()}) while waiting for {what}")
            if self.ticks() - start > max_ticks:
                raise Failure(f"{what} did not come within {max_ticks} ticks")
            time.sleep(0.01)

    def visible(self, path):
        at = self.locate(path)
        if at and "error" in at:
            raise Failure(f"bad path {path}: {at['error']}")
        return bool(at and at["visible"])

    def to_page(self, x, y):
        # Frame pixels to CSS pixels of the page, through the canvas's place and size.
        r = self.b.evaluate("(function(){var r=Module.canvas.getBoundingClientRect();"
                            "return [r.left,r.top,r.width/Module.canvas.width,r.height/Module.canvas.height];})()")
        return r[0] + x * r[2], r[1] + y * r[3]

    def point(self, arg):
        if "," in arg and "@" not in arg:
            x, y = (float(v) for v in arg.split(","))
            return x, y
        path, fx, fy = arg, 0.5, 0.5
        if "@" in arg:
            path, f = arg.rsplit("@", 1)
            fx, fy = (float(v) for v in f.split(","))
        at = self.locate(path)
        if not at or not at.get("visible"):
            raise Failure(f"no visible object matches {path}")
        return at["x"] + at["width"] * fx, at["y"] + at["height"] * fy

    def move(self, x, y):
        px, py = self.to_page(x, y)
        self.b.mouse("mouseMoved", px, py)

    def click(self, arg):
        x, y = self.point(arg)
        px, py = self.to_page(x, y)
        self.clicks += 1
        touch = self.clicks % 2 == 0
        if touch:
            self.b.touch("touchStart", px, py)
            self.wait_ticks(1)
            self.b.touch("touchEnd", px, py)
        else:
            self.b.mouse("mouseMoved", px, py)
            self.wait_ticks(1)
            self.b.mouse("mousePressed", px, py, 1)
            self.wait_ticks(1)
            self.b.mouse("mouseReleased", px, py)


def start_sound(browser, failures):
    """Sound waits for one tap where the browser asks for a gesture: the page says so."""
    tap = browser.evaluate("getComputedStyle(document.getElementById('tap')).display")
    state = browser.evaluate("Module.zenAudio ? Module.zenAudio.ctx.state : 'none'")
    print(f"sound before the tap: {state}, prompt {'shown' if tap != 'none' else 'hidden'}", flush=True)
    if state != "suspended":
        return
    if tap == "none":
        failures.append("sound is held back but the page does not ask for a tap")
    browser.mouse("mousePressed", WIDTH / 2, HEIGHT / 2, 1)
    browser.mouse("mouseReleased", WIDTH / 2, HEIGHT / 2)
    browser.wait_for("Module.zenAudio.ctx.state === 'running'", 10, "the sound to start after the tap")
    if browser.evaluate("getComputedStyle(document.getElementById('tap')).display") != "none":
        failures.append("the tap prompt stays after the tap")


def play(page, script, native_dir, out):
    shots = []
    for n, w in parse_script(script):
        where = f"{os.path.basename(script)}:{n}: {' '.join(w)}"
        try:
            c = w[0]
            if c == "wait":
                page.wait_ticks(int(w[1]))
            elif c == "until":
                max_ticks = int(w[3]) if len(w) > 3 and w[2] == "max" else 600
                if w[1] == "idle":
                    page.until(lambda: page.b.evaluate("Module._zen_idle()") == 1, max_ticks, "idle")
                else:
                    page.until(lambda: page.visible(w[1]), max_ticks, w[1])
            elif c == "move":
                page.move(float(w[1]), float(w[2]))
            elif c == "click":
                page.click(w[1])
            elif c == "expect":
                path, what = w[1], w[2]
                if what == "visible" and not page.visible(path):
                    raise Failure("expected visible")
                if what == "hidden" and page.visible(path):
                    raise Failure("expected hidden")
                if what == "frame":
                    at = page.locate(path)
                    if not at or at.get("frame") != int(w[3]):
                        raise Failure(f"expected frame {w[3]}, found {at and at.get('frame')}")
            elif c == "shot":
                png = page.b.screenshot()
                with open(os.path.join(out, "page-" + w[1]), "wb") as f:
                    f.write(png)
                share, why = compare(png, os.path.join(native_dir, w[1]), os.path.join(out, "diff-" + w[1]))
                shots.append((w[1], share, why))
                print(f"  {w[1]}: {share * 100:.2f}% of the pixels differ {why}".rstrip(), flush=True)
            else:
                raise Failure(f"the browser test does not know '{c}'")
        except (Failure, cdp.CdpError) as e:
            raise Failure(f"{where}: {e}") from None
    return shots


def play_whole_game(browser, url, script, out, failures):
    """The whole playthrough of the native tests, run inside a page of its own by the game's own
    script runner (its input goes in as the native automation's does, not through the browser).
    Every check of the script must hold, so the run must end with status 0."""
    with open(script) as f:
        text = f.read()
    t = time.monotonic()
    browser.open_page(WIDTH, HEIGHT)
    browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": "window.zenScript = " + json.dumps(text) + ";"})
    browser.navigate(url)
    browser.wait_for("window.zenEnded !== undefined", 1500, "the whole playthrough to end in the page")
    status = browser.evaluate("window.zenEnded")
    print(f"the whole playthrough in the page: status {status}, {time.monotonic() - t:.1f} s", flush=True)
    if status != 0:
        failures.append(f"the whole playthrough ({os.path.basename(script)}) ended with status {status} in the page")
        return
    report = browser.evaluate("FS.readFile('/tmp/frames.txt', {encoding: 'utf8'})")
    with open(os.path.join(out, "frames-browser-whole.txt"), "w") as f:
        f.write(report)
    print("--- frame report, the whole playthrough in the browser ---\n" + report.split("\nframes\n")[0], flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", default=os.path.join(ROOT, "build", "web"))
    ap.add_argument("--native", required=True, help="the native zenthra program, for the reference pictures")
    ap.add_argument("--script", default=os.path.join(HERE, "browser_path.zs"))
    ap.add_argument("--end-script", default=os.path.join(HERE, "browser_end.zs"))
    ap.add_argument("--whole-script", default=os.path.join(ROOT, "tests", "game", "playthrough", "playthrough.zs"),
                    help="the whole game, run by the game's own script runner inside the page")
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "web-test"))
    a = ap.parse_args()
    out = os.path.abspath(a.out)
    native_dir = os.path.join(out, "native")
    os.makedirs(out, exist_ok=True)

    t0 = time.monotonic()
    native_stats = run_native(os.path.abspath(a.native), os.path.abspath(a.script), native_dir)
    run_native(os.path.abspath(a.native), os.path.abspath(a.end_script), native_dir, ["--unit", "7"],
               "frames-native-end.txt")
    print(f"native reference run: {time.monotonic() - t0:.1f} s", flush=True)

    server = serve.make_server(a.page, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html?stats"
    failures = []
    with cdp.Browser() as browser:
        browser.open_page(WIDTH, HEIGHT)
        browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        browser.navigate(url)
        page = Page(browser)
        try:
            browser.wait_for("window.zenRunning === true && Module._zen_ticks() > 0", 120,
                             "the game to start")
            start_sound(browser, failures)
            t1 = time.monotonic()
            shots = play(page, a.script, native_dir, out)
            print(f"played the path in the page: {time.monotonic() - t1:.1f} s", flush=True)
            report = browser.evaluate("Module.UTF8ToString(Module._zen_frame_report())")
            with open(os.path.join(out, "frames-browser.txt"), "w") as f:
                f.write(report)
            for title, path in (("browser", os.path.join(out, "frames-browser.txt")), ("native", native_stats)):
                with open(path) as f:
                    summary = f.read().split("\nframes\n")[0]
                print(f"--- frame report, {title} ---\n{summary}", flush=True)
            # Nothing has left the page on the way (no link was asked for).
            if browser.evaluate("window.zenLinks.length") != 0:
                failures.append(f"links were opened: {browser.evaluate('JSON.stringify(window.zenLinks)')}")
            # The end screen on its own: saving the picture is a download of zenthra.jpg.
            # A page of its own, as a player who opens it afresh.
            browser.open_page(WIDTH, HEIGHT)
            browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
            browser.navigate(url.replace("?stats", "?unit=7"))
            browser.wait_for("window.zenRunning === true && Module._zen_ticks() > 0", 120, "the end screen's run")
            start_sound(browser, failures)
            page_end = Page(browser)
            shots += play(page_end, a.end_script, native_dir, out)
            downloads = browser.evaluate("JSON.stringify(window.zenDownloads)")
            print(f"downloads: {downloads}", flush=True)
            got = json.loads(downloads)
            if len(got) != 1 or got[0]["name"] != "zenthra.jpg" or got[0]["bytes"] < 10000:
                failures.append(f"saving the picture should download one zenthra.jpg, got {downloads}")
            # A phone turned to portrait: the frame takes the viewport's new size and the game
            # is scaled to it again (horizontally by width / 800, vertically by height / 600).
            before = page_end.locate("the_end")
            browser.call("Emulation.setDeviceMetricsOverride",
                         {"width": 640, "height": 960, "deviceScaleFactor": 1, "mobile": False})
            browser.wait_for("Module.canvas.width === 640 && Module.canvas.height === 960", 10,
                             "the frame to take the new size")
            page_end.wait_ticks(3)
            after = page_end.locate("the_end")
            with open(os.path.join(out, "page-06_end_portrait.png"), "wb") as f:
                f.write(browser.screenshot())
            sx, sy = after["width"] / before["width"], after["height"] / before["height"]
            print(f"turned to 640x960: the end screen scaled by {sx:.3f} x {sy:.3f}", flush=True)
            if abs(sx - 640 / WIDTH) > 0.02 or abs(sy - 960 / HEIGHT) > 0.02:
                failures.append(f"after the turn the game is scaled by {sx:.3f} x {sy:.3f}, "
                                f"not {640 / WIDTH:.3f} x {960 / HEIGHT:.3f}")
            play_whole_game(browser, url, a.whole_script, out, failures)
            for name, share, why in shots:
                if share > PIXEL_SHARE:
                    failures.append(f"{name}: {share * 100:.2f}% of the pixels differ from the native picture "
                                    f"(at most {PIXEL_SHARE * 100:.0f}%) {why}; see {out}/diff-{name}")
            # The tolerance must still tell the screens apart: each page picture is far from the
            # native picture of the screen before it.
            for (before, _, _), (name, _, _) in zip(shots, shots[1:]):
                with open(os.path.join(out, "page-" + name), "rb") as f:
                    other, _ = compare(f.read(), os.path.join(native_dir, before), None)
                print(f"  {name} against {before}: {other * 100:.2f}% differ", flush=True)
                if other <= 5 * PIXEL_SHARE:
                    failures.append(f"{name} is hardly told apart from {before} ({other * 100:.2f}%): "
                                    "the comparison is too lax")
            for e in browser.events("Runtime.exceptionThrown"):
                failures.append("page exception: " + e["params"]["exceptionDetails"].get("text", "?"))
        except (Failure, cdp.CdpError) as e:
            failures.append(str(e))
            with open(os.path.join(out, "page-at-failure.png"), "wb") as f:
                f.write(browser.screenshot())
        console = []
        for e in browser.events("Runtime.consoleAPICalled"):
            console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
        with open(os.path.join(out, "console.txt"), "w") as f:
            f.write("\n".join(console) + "\n")
        if failures:
            print("the page's console, last lines:\n  " + "\n  ".join(console[-30:]))
    server.shutdown()
    if failures:
        print("browser test FAILED:\n  " + "\n  ".join(failures))
        return 1
    print(f"browser test passed ({time.monotonic() - t0:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
