#!/usr/bin/python3
"""A scripted HTTP peer for the tests of the on-line clients (standard library only).

Usage: http_peer.py PORT SCRIPT RECORD_FOLDER

SCRIPT is a JSON list of replies (at least one); connection n gets reply n (the last one repeats). The exact
bytes of each request (head and announced body) are written to RECORD_FOLDER/request-<n>.bin.
A reply is an object with these keys (all optional):
  status      the status number (200)
  reason      the reason text ("OK")
  headers     further header lines
  body        the body text (latin-1), or body_size: that many bytes of a fixed pattern
  length      the Content-Length announced ("auto": the body's length; null: none)
  send        how many body bytes are sent before the connection is closed (default: all)
  chunked     true: the body goes out in chunks of chunk_size bytes (default 7)
  silent      true: nothing is sent; the connection stays open until the client closes it
  raw         sent as it stands in place of a reply
"""
import json
import os
import socket
import sys
import threading


def pattern(size):
    block = bytes(range(256))
    return (block * (size // 256 + 1))[:size]


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data and b"\n\n" not in data:
        piece = conn.recv(65536)
        if not piece:
            return data
        data += piece
    head_end = data.find(b"\r\n\r\n")
    head_end = head_end + 4 if head_end >= 0 else data.find(b"\n\n") + 2
    length = 0
    for line in data[:head_end].split(b"\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(data) < head_end + length:
        piece = conn.recv(65536)
        if not piece:
            break
        data += piece
    return data


def reply_bytes(reply):
    if "raw" in reply:
        return reply["raw"].encode("latin-1"), None
    if "body_size" in reply:
        body = pattern(reply["body_size"])
    else:
        body = reply.get("body", "").encode("latin-1")
    status = reply.get("status", 200)
    head = "HTTP/1.1 %d %s\r\n" % (status, reply.get("reason", "OK"))
    for line in reply.get("headers", []):
        head += line + "\r\n"
    if reply.get("chunked"):
        head += "Transfer-Encoding: chunked\r\n\r\n"
        size = reply.get("chunk_size", 7)
        out = b""
        for i in range(0, len(body), size):
            part = body[i:i + size]
            out += b"%x\r\n" % len(part) + part + b"\r\n"
        return head.encode("latin-1") + out + b"0\r\n\r\n", None
    length = reply.get("length", "auto")
    if length == "auto":
        length = len(body)
    if length is not None:
        head += "Content-Length: %d\r\n" % length
    head += "\r\n"
    return head.encode("latin-1"), body


def serve(conn, reply):
    try:
        if reply.get("silent"):
            while conn.recv(65536):
                pass
            return
        head, body = reply_bytes(reply)
        conn.sendall(head)
        if body is not None:
            conn.sendall(body[:reply.get("send", len(body))])
        conn.shutdown(socket.SHUT_WR)
        while conn.recv(65536):
            pass
    except OSError:
        pass
    finally:
        conn.close()


def main():
    port, script, record = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(script) as f:
        replies = json.load(f)
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(16)
    number = 0
    while True:
        conn, _ = server.accept()
        try:
            request = read_request(conn)
        except OSError:
            request = b""
        if not request:  # a probe that only connects
            conn.close()
            continue
        number += 1
        with open(os.path.join(record, "request-%d.bin" % number), "wb") as f:
            f.write(request)
        reply = replies[min(number, len(replies)) - 1]
        threading.Thread(target=serve, args=(conn, reply), daemon=True).start()


if __name__ == "__main__":
    main()
