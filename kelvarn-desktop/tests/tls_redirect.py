#!/usr/bin/env python3
"""An https peer on 127.0.0.1 that answers every request with a redirect to LOCATION.

Usage: tls_redirect.py CERT KEY LOCATION. Prints "listening on https://127.0.0.1:PORT" once it
listens, then serves until it is ended.
"""
import socket
import ssl
import sys


def main():
    cert, key, location = sys.argv[1:4]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("listening on https://127.0.0.1:%d" % listener.getsockname()[1], flush=True)
    reply = ("HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" % location).encode()
    while True:
        conn, _ = listener.accept()
        try:
            with context.wrap_socket(conn, server_side=True) as tls:
                head = b""
                while b"\r\n\r\n" not in head:
                    chunk = tls.recv(4096)
                    if not chunk:
                        break
                    head += chunk
                tls.sendall(reply)
        except (OSError, ssl.SSLError):
            conn.close()


if __name__ == "__main__":
    main()
