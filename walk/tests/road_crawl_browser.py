#!/usr/bin/python3
"""The browser of the road crawl: one headless Chromium, driven over its DevTools pipe, that goes to
the addresses and runs the clicks the crawl gives it, and hands back the bytes the web server
answered for each page it lands on.

Usage: road_crawl_browser.py CHROMIUM PROFILE_FOLDER COMMANDS_FIFO ANSWERS_FIFO READY_FILE

Once the browser runs it writes READY_FILE, then reads one command a line from COMMANDS_FIFO:
  GET<TAB>ADDRESS<TAB>OUT_FILE       goes to the address
  RUN<TAB>SCRIPT<TAB>OUT_FILE        runs the script in the page shown (a click: the page's own
                                     call_submit, or a form of the fields it posts)
  TYPE<TAB>SCRIPT<TAB>OUT_FILE       runs the script in the page shown and waits for no page (what
                                     a user types into the page's fields before a click)
and answers each with one line on ANSWERS_FIFO: "<status><TAB><script errors>" once the main frame
has loaded the next page, its body written to OUT_FILE ("0<TAB><why>" when none came: within 10 s,
or the click started no navigation); TYPE answers "200<TAB><script errors>" with OUT_FILE empty. Dialogs (alert, confirm, prompt) are accepted with their default text."""
import base64
import json
import os
import select
import subprocess
import sys
import time

TIMEOUT = 10.0


class Browser:
    def __init__(self, chromium, profile):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()

        def fds():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        self.process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--no-first-run", "--user-data-dir=" + profile, "about:blank"],
            pass_fds=(3, 4, to_chrome_r, from_chrome_w), preexec_fn=fds,
            stdout=subprocess.DEVNULL, stderr=open(profile + ".stderr", "wb"),
            env=dict(os.environ, HOME=profile))
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = [t for t in targets if t["type"] == "page"][0]
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        for domain in ("Page.enable", "Network.enable", "Runtime.enable"):
            self.call(domain)
        self.frame = self.call("Page.getFrameTree")["frameTree"]["frame"]["id"]

    def send(self, method, params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if self.session is not None:
            message["sessionId"] = self.session
        os.write(self.to_chrome, json.dumps(message).encode() + b"\0")
        return self.next_id

    def read(self, deadline):
        """The next message, or None when the deadline passed."""
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_chrome], [], [], left)[0]:
                return None
            chunk = os.read(self.from_chrome, 1 << 20)
            if not chunk:
                raise SystemExit("chromium closed its pipe")
            self.buffer += chunk
        message, _, self.buffer = self.buffer.partition(b"\0")
        return json.loads(message)

    def call(self, method, **params):
        wanted = self.send(method, params)
        deadline = time.monotonic() + TIMEOUT
        while True:
            message = self.read(deadline)
            if message is None:
                raise SystemExit("chromium did not answer " + method)
            if message.get("id") == wanted:
                if "error" in message:
                    return {"error": message["error"]}
                return message.get("result", {})
            self.events.append(message)

    def page(self, start, script):
        """Sends the command that starts the load (start() gives its id) and waits for the main
        frame's next document and its load; (status, body bytes, problems). A script that asked
        for no navigation has no page."""
        self.events = []
        command = start()
        deadline = time.monotonic() + TIMEOUT
        request, status, navigating, errors, frame = None, 0, False, [], None
        while True:
            message = self.events.pop(0) if self.events else self.read(deadline)
            if message is None:
                return 0, b"", errors + ["no page within %d s" % TIMEOUT]
            method, params = message.get("method"), message.get("params", {})
            if message.get("id") == command:
                details = message.get("result", {}).get("exceptionDetails")
                if details:
                    errors.append("the click's script failed: %s" % details.get("exception", {}).get("description", details.get("text")))
                if script and not navigating:
                    return 0, b"", errors + ["the click started no navigation"]
            elif method in ("Page.frameRequestedNavigation", "Page.frameStartedNavigating", "Page.frameStartedLoading"):
                navigating = True
            elif method == "Page.javascriptDialogOpening":
                self.send("Page.handleJavaScriptDialog", {"accept": True, "promptText": params.get("defaultPrompt", "")})
            elif method == "Network.responseReceived" and params.get("type") == "Document" and request is None:
                # The page, or the partial answer the hidden frame loads.
                request, status, frame = params["requestId"], params["response"]["status"], params.get("frameId")
            elif method == "Network.loadingFailed" and params.get("type") == "Document" and request is None \
                    and not params.get("canceled"):
                return 0, b"", errors + ["the page failed to load: %s" % params.get("errorText")]
            elif method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                text = details.get("exception", {}).get("description") or details.get("text", "")
                errors.append("script error: " + (text.splitlines()[0] if text else "exception"))
            elif method == "Page.loadEventFired" and request is not None and frame == self.frame:
                break
            elif method == "Page.frameStoppedLoading" and request is not None and params.get("frameId") == frame \
                    and frame != self.frame:
                break
            elif method == "Page.frameStoppedLoading" and params.get("frameId") == self.frame and request is None \
                    and navigating:
                return 0, b"", errors + ["the navigation ended with no page"]
        body = self.call("Network.getResponseBody", requestId=request)
        if "error" in body:
            return status, b"", errors + ["no body: %s" % body["error"].get("message")]
        data = base64.b64decode(body["body"]) if body.get("base64Encoded") else body["body"].encode("utf-8")
        return status, data, errors

    def type(self, script):
        """Runs the script in the page shown; (status, no body, problems)."""
        result = self.call("Runtime.evaluate", expression=script)
        details = result.get("exceptionDetails") or result.get("error")
        if details:
            return 0, b"", ["the typing script failed: %s" % details]
        return 200, b"", []

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    chromium, profile, commands, answers, ready = argv[1:]
    browser = Browser(chromium, profile)
    with open(ready, "w") as f:
        f.write(str(os.getpid()))
    with open(commands, "r", encoding="utf-8") as incoming, open(answers, "w", encoding="utf-8") as outgoing:
        for line in incoming:
            kind, text, out = line.rstrip("\n").split("\t")
            if kind == "TYPE":
                status, body, errors = browser.type(json.loads(text))
            else:
                if kind == "GET":
                    start = lambda: browser.send("Page.navigate", {"url": text})
                else:
                    start = lambda: browser.send("Runtime.evaluate", {"expression": json.loads(text)})
                status, body, errors = browser.page(start, kind != "GET")
            with open(out, "wb") as f:
                f.write(body)
            outgoing.write("%d\t%s\n" % (status, " | ".join(errors).replace("\t", " ").replace("\n", " ")))
            outgoing.flush()
    browser.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
