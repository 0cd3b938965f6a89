#!/usr/bin/env python3
"""The display set up as a PC's configuration download does it, before a replay that needs a display:
its serial port (11001) saved with command 13, and the seconds between its redraws (11006) stored with
command 15, so that the next start of the analyser drives the display on that port.

    display_port.py PORT ISRV_CLIENT_DIR 0 COMPORT SECONDS"""
import sys

import transfer as t


def replay():
    comport, seconds = int(sys.argv[4]), int(sys.argv[5])
    s = t.Session()
    s.step("display port %d saved" % comport,
           lambda: (s.write_param("display port", 11001, comport), s.expect_command(13)))
    s.step("display redraws every %d s, stored" % seconds,
           lambda: (s.write_param("display refresh time", 11006, seconds), s.expect_command(15)))
    s.step("display port reads back", lambda: t.check(s.read(11001)[2] == comport, "11001 reads %r" % (s.read(11001),)))
    s.done()


if __name__ == "__main__":
    t.main(replay)
