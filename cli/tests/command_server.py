#!/usr/bin/env python3
"""A scripted command server for the tests of the remote client.

Usage: command_server.py SCRIPT LOG

SCRIPT is a JSON list with one entry per connection, served in order. An
entry is an object with one of:
  "json":  an object sent as a flat JSON reply ({"k": "v", ...}) with a
           correct Content-Length and the status 200 (or "status")
  "raw":   the exact reply bytes (latin-1 text)
  "close": true, to close the connection without a reply
and optionally "delay" (seconds to wait before replying) and "split"
(send the reply in two writes, the first of that many bytes, with a pause).

Every request is written to LOG as one JSON line: method, path, headers,
body. The server prints its port on the first line of standard output,
serves the script and ends; connections beyond the script are closed.
"""
import json
import socket
import sys
import time


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    method, path, _version = lines[0].split(" ", 2)
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name] = value.strip()
    length = int(headers.get("Content-Length", "0"))
    while len(rest) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        rest += chunk
    return {"method": method, "path": path, "headers": headers, "head": head.decode("latin-1"),
            "body": rest.decode("latin-1")}


def flat_json(values):
    return "{" + ",".join('"%s":"%s"' % (k, v) for k, v in values.items()) + "}"


def reply_bytes(entry):
    if "raw" in entry:
        return entry["raw"].encode("latin-1")
    body = flat_json(entry["json"]).encode("latin-1")
    status = entry.get("status", 200)
    return (b"HTTP/1.0 %d OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n" % (status, len(body))
            + body)


def main():
    script = json.load(open(sys.argv[1]))
    log = open(sys.argv[2], "a")
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    server.settimeout(60)
    print(server.getsockname()[1], flush=True)
    for entry in script:
        try:
            conn, _ = server.accept()
        except socket.timeout:
            break
        with conn:
            request = read_request(conn)
            if request is not None:
                log.write(json.dumps(request) + "\n")
                log.flush()
            time.sleep(entry.get("delay", 0))
            if entry.get("close"):
                continue
            data = reply_bytes(entry)
            split = entry.get("split")
            if split:
                conn.sendall(data[:split])
                time.sleep(0.2)
                data = data[split:]
            try:
                conn.sendall(data)
            except OSError:
                pass
    server.close()


if __name__ == "__main__":
    main()
