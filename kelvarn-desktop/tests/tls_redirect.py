#!/usr/bin/env python3
"""An https peer on 127.0.0.1 that answers every request with a redirect to LOCATION.

Usage: tls_redirect.py CERT LOCATION. Makes a fresh key and a certificate for it at CERT that serves
127.0.0.1 alone, is no CA and lasts a day; the key is kept only in memory. Prints
"listening on https://127.0.0.1:PORT" once it listens, then serves until it is ended.
"""
import os
import socket
import ssl
import subprocess
import sys
import tempfile


def make_certificate(cert, key):
    # -config /dev/null: no section of the system's openssl.cnf adds to what is asked for here.
    subprocess.run(
        ["openssl", "req", "-x509", "-config", "/dev/null", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
         "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
         "-addext", "basicConstraints=critical,CA:FALSE", "-addext", "subjectAltName=IP:127.0.0.1",
         "-addext", "keyUsage=critical,digitalSignature", "-addext", "extendedKeyUsage=serverAuth"],
        check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def main():
    cert, location = sys.argv[1:3]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    with tempfile.TemporaryDirectory() as private:
        key = os.path.join(private, "key.pem")
        try:
            make_certificate(cert, key)
        except (OSError, subprocess.CalledProcessError) as e:
            detail = e.stderr.strip() if isinstance(e, subprocess.CalledProcessError) else str(e)
            sys.exit("tls_redirect.py: cannot make a certificate with openssl: %s" % detail)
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
