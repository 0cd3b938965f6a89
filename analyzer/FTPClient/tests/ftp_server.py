#!/usr/bin/env python3
"""A loopback FTP server for the export tests (pyftpdlib).

    ftp_server.py PORT HOME USER PASSWORD COMMAND_LOG [REFUSED_PREFIX ...]

One user with full rights in HOME. Every command is appended to COMMAND_LOG as "CMD arg" (the
password as "PASS ****"), and each login's outcome as "LOGIN user" or "LOGIN FAILED user". A STOR
whose file name starts with a REFUSED_PREFIX is answered 550.
Prints READY once it listens."""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    port, home, user, password, log_path = sys.argv[1:6]
    refused = sys.argv[6:]
    log = open(log_path, "a", buffering=1)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            log.write("PASS ****\n" if cmd == "PASS" else ("%s %s\n" % (cmd, arg or "")).rstrip(" \n") + "\n")
            if cmd == "STOR" and arg and any(os.path.basename(arg).startswith(p) for p in refused):
                self.respond("550 Refused by the test.")
                return
            return super().pre_process_command(line, cmd, arg)

        def on_login(self, username):
            log.write("LOGIN %s\n" % username)

        def on_login_failed(self, username, password):
            log.write("LOGIN FAILED %s\n" % username)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    Handler.auth_failed_timeout = 0.05
    server = FTPServer(("127.0.0.1", int(port)), Handler)
    print("READY", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.CRITICAL)
    main()
