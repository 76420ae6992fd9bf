#!/usr/bin/env python3
"""A session bus that answers its first connection only, as a bus daemon stopped right after it.

usage: first_connection_bus.py <socket path> <address of a real bus> <events file>

Listens on <socket path>. The first client is relayed to the real bus, both ways; every later one is
read and never answered. <events file> gets a line as each client comes ("connection N") and as it
goes ("closed N").
"""
import selectors
import socket
import sys


def real_bus(address):
    """A socket connected to the first unix address of a D-Bus address."""
    for entry in address.split(";"):
        transport, _, params = entry.partition(":")
        if transport != "unix":
            continue
        keys = dict(p.split("=", 1) for p in params.split(",") if "=" in p)
        if "path" in keys:
            target = keys["path"]
        elif "abstract" in keys:
            target = "\0" + keys["abstract"]
        else:
            continue
        sock = socket.socket(socket.AF_UNIX)
        sock.connect(target)
        return sock
    sys.exit(f"first_connection_bus: no unix path in {address!r}")


def main():
    path, address, events_path = sys.argv[1:4]
    events = open(events_path, "a", buffering=1)
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.listen(64)
    watched = selectors.DefaultSelector()
    watched.register(server, selectors.EVENT_READ)
    count = 0
    # Each relayed socket maps to its other end; a silent client maps to None.
    peers = {}

    def close(sock):
        number = numbers.pop(sock, None)
        if number is not None:
            events.write(f"closed {number}\n")
        other = peers.pop(sock, None)
        watched.unregister(sock)
        sock.close()
        if other is not None and other in peers:
            close(other)

    numbers = {}
    while True:
        for key, _ in watched.select():
            sock = key.fileobj
            if sock is server:
                client = server.accept()[0]
                count += 1
                numbers[client] = count
                events.write(f"connection {count}\n")
                peers[client] = None
                if count == 1:
                    bus = real_bus(address)
                    peers[client], peers[bus] = bus, client
                    watched.register(bus, selectors.EVENT_READ)
                watched.register(client, selectors.EVENT_READ)
                continue
            try:
                data = sock.recv(65536)
            except OSError:
                data = b""
            if not data:
                close(sock)
            elif peers.get(sock) is not None:
                peers[sock].sendall(data)


if __name__ == "__main__":
    main()
