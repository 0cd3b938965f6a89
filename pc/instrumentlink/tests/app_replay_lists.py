#!/usr/bin/env python3
"""The lists the analyser side's application replay (application.py in analyzer/ISRV/tests/transfers)
sends for its settings of one method: its download, then its upload, run here on a session that keeps
what is written and answers reads from it (every firmware gate open), instead of a connection.

    app_replay_lists.py TRANSFERS_DIR ISRV_CLIENT_DIR METHOD...

Prints for each method a line "METHOD m", then a line "W" or "R" per list, then one line per item: "channel method step number", and for a
written item the field that carries it and its value ("i 12" or "r 0.5")."""
import os
import sys

TRANSFERS, CLIENT, METHODS = sys.argv[1], sys.argv[2], [int(m) for m in sys.argv[3:]]
# transfer.py takes its port and the client's folder from the command line.
sys.argv = [sys.argv[0], "0", CLIENT, "0"]
sys.path.insert(0, TRANSFERS)

import application  # noqa: E402
import transfer  # noqa: E402

_add = transfer.Buffer.add


def _tagged_add(self, number, channel=None, step=None, integer=None, real=None, method=None):
    r = _add(self, number, channel=channel, step=step, integer=integer, real=real, method=method)
    # The value field the replay gave this item; the other one is not significant.
    r.field = "i" if integer is not None else "r" if real is not None else None
    return r


class _TaggedRecord(transfer.Record):
    """A record that may carry the tag (the replay's records have fixed slots)."""


transfer.Buffer.add = _tagged_add
transfer.Record = _TaggedRecord


class StoreSession:
    def __init__(self):
        self.buffer = transfer.Buffer(self)
        self.store = {}
        self.out = []

    def write_list(self, what):
        self.out.append("W")
        for r in self.buffer.items():
            value = ("i %d" % r.integer) if r.field == "i" else ("r %r" % r.real)
            self.out.append("%d %d %d %d %s" % (r.channel, r.method, r.step, r.number, value))
            self.store[(r.method, r.channel, r.step, r.number)] = (r.integer, r.real)
        return 0

    def read_list(self, what):
        self.out.append("R")
        for r in self.buffer.items():
            self.out.append("%d %d %d %d" % (r.channel, r.method, r.step, r.number))
            r.integer, r.real = self.store.get((r.method, r.channel, r.step, r.number), (0, 0.0))
            r.status = 0
        return self.buffer.items()


def main():
    for method in METHODS:
        s = StoreSession()
        config = dict(application.CONFIG)
        application.download(s, application.settings(0, method), config)
        application.upload(s, config)
        print("METHOD %d" % method)
        print("\n".join(s.out))


if __name__ == "__main__":
    main()
