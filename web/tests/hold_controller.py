"""Holds a controller connection to 6120 from 127.0.0.2 with the credential until stdin closes."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "analyzer", "Inst", "tests"))
import isrv_client  # noqa: E402

isrv_client.PORT = int(sys.argv[1])
client = isrv_client.Client("127.0.0.2")
status = client.login(0, isrv_client.CREDENTIAL)
print("held" if status == 0 else "refused %d" % status, flush=True)
sys.stdin.read()
client.close()
