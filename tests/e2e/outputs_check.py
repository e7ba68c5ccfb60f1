#!/usr/bin/env python3
"""Checks of Tarvell's outputs that need tools beyond C++.

  outputs_check.py schema SCHEMA JSONFILE
      the JSON output validates against its schema.
  outputs_check.py page PAGE EXPECTED
      the HTML page rendered by Chromium's headless shell: its text holds every
      entry's name and description exactly (EXPECTED: one entry a line, name TAB
      description, UTF-8), no script ran, and at a 400-pixel-wide window the
      page has no horizontal scroll (the layout metrics of the DevTools
      protocol, over a pipe).
Prints what is wrong and exits 1, or exits 0.
"""
import html.parser
import json
import os
import subprocess
import sys
import tempfile

BROWSER = "chromium-headless-shell"
WIDTH = 400


def browser_flags(profile):
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    return flags


def check_schema(schema_path, data_path):
    import jsonschema
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    with open(data_path, encoding="utf-8") as f:
        data = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    errors = list(jsonschema.Draft202012Validator(schema).iter_errors(data))
    for error in errors:
        print("schema: %s at %s" % (error.message, "/".join(map(str, error.absolute_path))))
    return not errors


class PageText(html.parser.HTMLParser):
    """The text of each element with class name or description, the title, and
    the scripts of the rendered DOM."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.names, self.descriptions, self.title, self.scripts = [], [], "", 0
        self.open = []  # (tag, list to add the text to, or None)

    def handle_starttag(self, tag, attrs):
        classes = (dict(attrs).get("class") or "").split()
        target = None
        if "name" in classes:
            self.names.append("")
            target = self.names
        elif "description" in classes:
            self.descriptions.append("")
            target = self.descriptions
        elif tag == "title":
            target = "title"
        if tag == "script":
            self.scripts += 1
        self.open.append((tag, target))

    def handle_endtag(self, tag):
        while self.open:
            if self.open.pop()[0] == tag:
                break

    def handle_data(self, data):
        for _, target in reversed(self.open):
            if target == "title":
                self.title += data
                return
            if target is not None:
                target[-1] += data
                return


def dump_dom(url, profile):
    result = subprocess.run([BROWSER] + browser_flags(profile) + ["--dump-dom", url],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60, check=True)
    return result.stdout.decode("utf-8")


def layout_metrics(url, profile):
    """Page.getLayoutMetrics of the page loaded at WIDTH pixels; the browser
    reads commands on its descriptor 3 and answers on 4, each message ended by
    a NUL."""
    to_browser_read, to_browser_write = os.pipe()
    from_browser_read, from_browser_write = os.pipe()

    def descriptors():
        os.dup2(to_browser_read, 3)
        os.dup2(from_browser_write, 4)

    browser = subprocess.Popen([BROWSER] + browser_flags(profile) +
                               ["--remote-debugging-pipe", "--window-size=%d,800" % WIDTH, "about:blank"],
                               pass_fds=(3, 4), preexec_fn=descriptors,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(to_browser_read)
    os.close(from_browser_write)
    pending = b""
    last_id = [0]

    def send(method, params=None, session=None):
        last_id[0] += 1
        message = {"id": last_id[0], "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(to_browser_write, json.dumps(message).encode() + b"\0")
        return last_id[0]

    def wait(answer_to=None, event=None):
        nonlocal pending
        while True:
            while b"\0" not in pending:
                chunk = os.read(from_browser_read, 65536)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                pending += chunk
            raw, pending = pending.split(b"\0", 1)
            message = json.loads(raw)
            if answer_to is not None and message.get("id") == answer_to:
                if "error" in message:
                    raise RuntimeError(str(message["error"]))
                return message.get("result", {})
            if event is not None and message.get("method") == event:
                return message

    try:
        target = wait(send("Target.createTarget", {"url": "about:blank"}))["targetId"]
        session = wait(send("Target.attachToTarget", {"targetId": target, "flatten": True}))["sessionId"]
        wait(send("Page.enable", session=session))
        wait(send("Emulation.setDeviceMetricsOverride",
                  {"width": WIDTH, "height": 800, "deviceScaleFactor": 1, "mobile": False}, session))
        send("Page.navigate", {"url": url}, session)
        wait(event="Page.loadEventFired")
        return wait(send("Page.getLayoutMetrics", session=session))
    finally:
        try:
            send("Browser.close")
            browser.wait(timeout=10)
        except Exception:
            browser.kill()
            browser.wait()
        os.close(to_browser_write)
        os.close(from_browser_read)


def check_page(page_path, expected_path, title):
    url = "file://" + os.path.abspath(page_path)
    with open(expected_path, encoding="utf-8") as f:
        expected = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    ok = True
    with tempfile.TemporaryDirectory() as profile:
        text = PageText()
        text.feed(dump_dom(url, profile))
    with tempfile.TemporaryDirectory() as profile:
        metrics = layout_metrics(url, profile)
    entries = list(zip(text.names, text.descriptions))
    if len(text.names) != len(text.descriptions):
        print("page: %d names but %d descriptions" % (len(text.names), len(text.descriptions)))
        ok = False
    for name, description in expected:
        if [name, description] not in [list(e) for e in entries]:
            print("page: no entry %r with the description %r" % (name, description))
            ok = False
    if len(entries) != len(expected):
        print("page: %d entries, %d expected" % (len(entries), len(expected)))
        ok = False
    if text.scripts or text.title != title:
        print("page: a script ran or stands in the page (scripts %d, title %r)" % (text.scripts, text.title))
        ok = False
    width = metrics["cssContentSize"]["width"]
    viewport = metrics["cssVisualViewport"]["clientWidth"]
    if width > viewport:
        print("page: %d pixels wide in a window of %d: it scrolls sideways" % (width, viewport))
        ok = False
    return ok


def main(argv):
    if len(argv) == 4 and argv[1] == "schema":
        return 0 if check_schema(argv[2], argv[3]) else 1
    if len(argv) == 5 and argv[1] == "page":
        return 0 if check_page(argv[2], argv[3], argv[4]) else 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
