"""The mail server of the tests: aiosmtpd's controller on 127.0.0.1 and a port, in one of the modes

  accept        accepts and records every message
  refuse_ehlo   answers EHLO with 502 (HELO is accepted), then records
  refuse_rcpt   answers RCPT with 550
  greeting_421  greets with 421 and closes
  close         greets and closes at once
  slow          waits the delay before greeting
  silent        a plain TCP listener that never answers: it notes "CONNECT" for every connection,
                every line it reads, and "CLOSED" when the client has closed
  mute          the same, but it greets first ("220 mute") and then never answers

Each message is recorded as <folder>/msg-<n>.eml (the DATA bytes as received, dot-stuffing
removed by the server), <folder>/msg-<n>.body (its body as Python's email package decodes it
by its Content-Transfer-Encoding) and <folder>/msg-<n>.env ("MAIL FROM" address, then one line for each
"RCPT TO" address). Every command line the server reads is appended to <folder>/commands.log.
When the server listens, <folder>/ready is written.

Usage: smtp_peer.py <port> <folder> <mode> [delay seconds]
"""

import asyncio
import email
import os
import signal
import socket
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP

PORT = int(sys.argv[1])
FOLDER = sys.argv[2]
MODE = sys.argv[3]
DELAY = float(sys.argv[4]) if len(sys.argv) > 4 else 5.0
LOCK = threading.Lock()


def note_command(line):
    with LOCK, open(os.path.join(FOLDER, "commands.log"), "ab") as log:
        log.write(line + b"\n")


class Recorder:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if MODE == "refuse_rcpt":
            return "550 5.1.1 mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with LOCK:
            n = Recorder.count
            Recorder.count += 1
            base = os.path.join(FOLDER, "msg-%d" % n)
            with open(base + ".env", "w") as env:
                env.write(envelope.mail_from + "\n")
                for rcpt in envelope.rcpt_tos:
                    env.write(rcpt + "\n")
            body = email.message_from_bytes(envelope.original_content).get_payload(decode=True)
            with open(base + ".body", "wb") as decoded:
                decoded.write(body or b"")
            with open(base + ".eml.part", "wb") as eml:
                eml.write(envelope.original_content)
            os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted"


class PeerSMTP(SMTP):
    async def _handle_client(self):
        if MODE == "greeting_421":
            await self.push("421 4.3.2 service not available")
            self.transport.close()
            return
        if MODE == "close":
            await self.push("220 peer closing")
            self.transport.close()
            return
        if MODE == "slow":
            await asyncio.sleep(DELAY)
        return await super()._handle_client()

    async def _call_handler_hook(self, command, *args):
        return await super()._call_handler_hook(command, *args)

    async def smtp_EHLO(self, hostname):
        note_command(b"EHLO " + hostname.encode("latin-1", "replace"))
        if MODE == "refuse_ehlo":
            await self.push("502 5.5.1 EHLO not implemented")
            return
        return await super().smtp_EHLO(hostname)

    async def smtp_HELO(self, hostname):
        note_command(b"HELO " + hostname.encode("latin-1", "replace"))
        return await super().smtp_HELO(hostname)

    async def smtp_MAIL(self, arg):
        note_command(b"MAIL " + (arg or "").encode("latin-1", "replace"))
        return await super().smtp_MAIL(arg)

    async def smtp_RCPT(self, arg):
        note_command(b"RCPT " + (arg or "").encode("latin-1", "replace"))
        return await super().smtp_RCPT(arg)

    async def smtp_QUIT(self, arg):
        note_command(b"QUIT")
        return await super().smtp_QUIT(arg)


class PeerController(Controller):
    def factory(self):
        return PeerSMTP(self.handler, decode_data=False, hostname="peer.invalid")


def serve_silently(connection):
    note_command(b"CONNECT")
    if MODE == "mute":
        connection.sendall(b"220 mute\r\n")
    with connection, connection.makefile("rb") as lines:
        for line in lines:
            note_command(line.rstrip(b"\r\n"))
    note_command(b"CLOSED")


def listen_silently():
    listener = socket.create_server(("127.0.0.1", PORT))
    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=serve_silently, args=(connection,), daemon=True).start()
    threading.Thread(target=accept, daemon=True).start()
    return listener


def main():
    if MODE in ("silent", "mute"):
        listener = listen_silently()
        with open(os.path.join(FOLDER, "ready"), "w") as ready:
            ready.write(str(os.getpid()))
        stop = threading.Event()
        signal.signal(signal.SIGTERM, lambda *_: stop.set())
        signal.signal(signal.SIGINT, lambda *_: stop.set())
        stop.wait()
        listener.close()
        return
    controller = PeerController(Recorder(), hostname="127.0.0.1", port=PORT, ready_timeout=10.0)
    controller.start()
    with open(os.path.join(FOLDER, "ready"), "w") as ready:
        ready.write(str(os.getpid()))
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
