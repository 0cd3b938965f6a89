"""What webjson's sections cannot do or show, against AnalyzerCore's 6120 server as controller:

    core_client.py PORT read NUMBER     prints the integer value of NUMBER (method, channel, step 0)
    core_client.py PORT save SLOT       names solution slot SLOT "web" and saves the running method in it

Exit 0 when the server took every request, 1 with the failing status."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "analyzer", "Inst", "tests"))
import isrv_client  # noqa: E402

isrv_client.PORT = int(sys.argv[1])
client = isrv_client.Client()
if client.login(0) != 0:
    sys.exit("login refused")


def write(number, integer, channel=0, step=0):
    body = struct.pack(">IIIII", client.handle, 0, channel, step, number) + struct.pack(">d", 0.0)
    status = client.call(205, body + struct.pack(">i", integer))[1]
    if status != 0:
        sys.exit("write %d: %d" % (number, status))


op, arg = sys.argv[2], int(sys.argv[3])
if op == "read":
    status, _, integer = client.read_param(arg)
    if status != 0:
        sys.exit("read %d: %d" % (arg, status))
    print(integer)
elif op == "save":
    for position, char in enumerate(b"web\0", start=1):
        write(1004, char, channel=position, step=arg)
    write(1002, 0, step=arg)
else:
    sys.exit("unknown operation " + op)
client.close()
