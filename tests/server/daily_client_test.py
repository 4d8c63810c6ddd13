#!/usr/bin/env python3
"""The game's daily-run client against a real vontrel-server: the server on a free port with a
data folder of its own (marked for tests, so that the day's seeds and the clock are fixed), the
client's token in a folder of its own; the client fetches the day, registers, sends a run and
reads its verified rank. The server is stopped and both folders removed at the end.

    daily_client_test.py VONTREL_SERVER DAILY_CLIENT
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

SERVER, CLIENT = sys.argv[1], sys.argv[2]
SEED, AMBIENT, TIER = 515151, 99, 1


def main():
    work = tempfile.mkdtemp(prefix="vontrel-daily-client-")
    data, player = os.path.join(work, "data"), os.path.join(work, "player")
    os.mkdir(data)
    os.mkdir(player)
    open(os.path.join(data, "test-only"), "w").close()
    proc = subprocess.Popen(
        [SERVER, "--data", data, "--listen", "127.0.0.1:0", "--test-day",
         f"{SEED},{AMBIENT},{TIER}", "--test-now", "2026-12-18T12:00:00Z"],
        stdout=subprocess.PIPE, text=True)
    failures = []
    try:
        line = proc.stdout.readline()
        while line and "listening on" not in line:
            line = proc.stdout.readline()
        if not line:
            raise SystemExit("vontrel-server did not start")
        port = int(line.rsplit(":", 1)[1])
        out = subprocess.run([CLIENT, f"http://127.0.0.1:{port}/", player], capture_output=True,
                             text=True, timeout=300)
        print(out.stdout, out.stderr, sep="")
        if out.returncode != 0:
            failures.append(f"the client ended with {out.returncode}")
        if f"seed {SEED} ambient {AMBIENT} tier {TIER}" not in out.stdout:
            failures.append("the client did not read the day's seeds")
        if "ranked" not in out.stdout or "rank 1" not in out.stdout:
            failures.append("the run is not first on the board")
        token = os.path.join(player, "server-token")
        if not os.path.exists(token) or stat.S_IMODE(os.stat(token).st_mode) != 0o600:
            failures.append("the token is not kept for the player alone")
        if os.listdir(os.path.join(player, "daily-outbox")):
            failures.append("a run the server took is still kept")
    finally:
        proc.terminate()
        proc.wait(timeout=60)
        shutil.rmtree(work)
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
