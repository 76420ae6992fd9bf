#!/usr/bin/env python3
"""next_start.py <data folder>: prints the account a start signs in from that folder (session.json's,
when users.json holds it), or nothing."""
import json, os, sys

try:
    session = json.load(open(os.path.join(sys.argv[1], "session.json")))
    users = json.load(open(os.path.join(sys.argv[1], "users.json")))
except (OSError, ValueError):
    sys.exit(0)
if session and session[1] in users:
    print(session[1])
