#!/usr/bin/env python3
"""Plays words of a class report in headless Chromium, as a teacher would: a click on
a word, or Tab until it has the focus and then Enter. Drives Chromium through its
DevTools protocol on a pipe (--remote-debugging-pipe: NUL-ended JSON on fds 3 and 4).

    playreport.py URL ACTIONS_JSON

ACTIONS_JSON: [{"selector": CSS, "how": "click" | "enter"}, ...]. Prints one JSON
object: for each action the player's position when it began playing and when it
paused (seconds), the Tab presses it took, and every page error (uncaught exception,
console error, failed load)."""

import json
import os
import subprocess
import sys
import tempfile
import time


class Browser:
    def __init__(self):
        to_browser, self._write = os.pipe()
        self._read, from_browser = os.pipe()
        self._profile = tempfile.TemporaryDirectory()
        args = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required", "--remote-debugging-pipe",
                "--user-data-dir=" + self._profile.name]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses root otherwise

        def pipes_as_fds_3_and_4():
            a, b = os.dup(to_browser), os.dup(from_browser)
            os.dup2(a, 3)
            os.dup2(b, 4)

        self._process = subprocess.Popen(args, preexec_fn=pipes_as_fds_3_and_4, close_fds=False,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self._buffer = b""
        self._id = 0
        self.session = None
        self.events = []

    def _message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from Chromium")
            chunk = os.read(self._read, 1 << 16)
            if not chunk:
                raise EOFError("Chromium ended")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=True):
        self._id += 1
        message = {"id": self._id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._write, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + 30
        while True:
            answer = self._message(deadline)
            if answer.get("id") == self._id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.02)
        return False

    def key(self, key, code, keycode, text=""):
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": keycode}
            if text and kind == "keyDown":
                params["text"] = text
            self.send("Input.dispatchKeyEvent", params)

    def close(self):
        try:
            self.send("Browser.close", session=False)
        except (EOFError, OSError, TimeoutError):
            pass
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()


RECORDER = """(function () {
  window.playerEvents = [];
  document.querySelectorAll("audio").forEach(function (audio) {
    ["playing", "pause"].forEach(function (type) {
      audio.addEventListener(type, function () {
        window.playerEvents.push({type: type, at: audio.currentTime});
      });
    });
  });
  return true;
})()"""


def page_errors(events):
    errors = []
    for event in events:
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.exceptionThrown":
            errors.append(params["exceptionDetails"].get("exception", {}).get("description", "exception"))
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            errors.append("console: " + json.dumps(params.get("args")))
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            errors.append("log: " + params["entry"].get("text", ""))
    return errors


def run(url, actions):
    browser = Browser()
    try:
        target = browser.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        browser.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                       session=False)["sessionId"]
        for domain in ("Runtime", "Log", "Page"):
            browser.send(domain + ".enable")
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 1100, "height": 1400, "deviceScaleFactor": 1, "mobile": False})
        browser.send("Page.navigate", {"url": url})
        if not browser.wait_for("document.body && document.body.getAttribute('data-ready') === 'true'"):
            raise RuntimeError("the page's script did not run")
        browser.wait_for("Array.prototype.every.call(document.querySelectorAll('audio'),"
                         " function (a) { return a.readyState >= 1; })")
        browser.evaluate(RECORDER)
        results = []
        for action in actions:
            selector = json.dumps(action["selector"])
            browser.evaluate("window.playerEvents = []; true")
            result = {"selector": action["selector"], "how": action["how"]}
            if action["how"] == "click":
                box = browser.evaluate(f"""(function () {{
                  var word = document.querySelector({selector});
                  word.scrollIntoView({{block: "center"}});
                  var r = word.getBoundingClientRect();
                  return {{x: r.left + r.width / 2, y: r.top + r.height / 2}};
                }})()""")
                for kind in ("mousePressed", "mouseReleased"):
                    browser.send("Input.dispatchMouseEvent", {"type": kind, "x": box["x"], "y": box["y"],
                                                              "button": "left", "clickCount": 1})
            else:
                # From the top of the page, Tab until the word has the focus.
                browser.evaluate("document.activeElement && document.activeElement.blur(); true")
                tabs = 0
                while not browser.evaluate(f"document.activeElement === document.querySelector({selector})"):
                    if tabs == 300:
                        raise RuntimeError(f"Tab never reaches {action['selector']}")
                    browser.key("Tab", "Tab", 9)
                    tabs += 1
                result["tabs"] = tabs
                browser.key("Enter", "Enter", 13, "\r")
            if browser.wait_for("window.playerEvents.some(function (e) { return e.type === 'pause'; })"):
                events = browser.evaluate("window.playerEvents")
                playing = [e["at"] for e in events if e["type"] == "playing"]
                result["playing"] = playing[0] if playing else None
                result["paused"] = [e["at"] for e in events if e["type"] == "pause"][0]
            results.append(result)
        time.sleep(0.2)  # errors reported late still arrive
        browser.evaluate("true")
        return {"results": results, "errors": page_errors(browser.events)}
    finally:
        browser.close()


if __name__ == "__main__":
    print(json.dumps(run(sys.argv[1], json.loads(sys.argv[2])), ensure_ascii=False))
