#!/usr/bin/env python3
"""A session bus that takes connections and reads them, and never answers.

usage: silent_bus.py <socket path>
"""
import selectors
import socket
import sys

server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(64)
watched = selectors.DefaultSelector()
watched.register(server, selectors.EVENT_READ)
while True:
    for key, _ in watched.select():
        if key.fileobj is server:
            watched.register(server.accept()[0], selectors.EVENT_READ)
        elif not key.fileobj.recv(4096):
            watched.unregister(key.fileobj)
            key.fileobj.close()
