#!/usr/bin/env python3
"""The daily run server's API, over HTTP: a real vontrel-server on a free port with a data folder
of its own (marked for tests, so that the day's seeds and the clock can be fixed), fed replays
that daily_player records from those seeds. With --postgres the same suite runs on a throwaway
PostgreSQL 15 cluster (tests/server/pgcluster.py): the server checks nothing itself, two
`vontrel-server --worker` processes do.

    api_test.py VONTREL_SERVER DAILY_PLAYER [--postgres]
"""
import json
import re
import os
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pgcluster  # noqa: E402

SERVER, PLAYER = sys.argv[1], sys.argv[2]
POSTGRES = sys.argv[3:] == ["--postgres"]
PG = None  # the cluster, on PostgreSQL
PG_WORKERS = 2
SEED, AMBIENT, TIER = 424242, 77, 1
NOON = "2026-12-18T12:00:00Z"
AFTER_CLOSE = "2026-12-19T01:30:00Z"  # the day ended, and its hour of grace too
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def db_args():
    return ["--db", PG.url] if PG else []


def env():
    return PG.env() if PG else None


def started(args, ready):
    """`args` started, once it has printed a line holding `ready`; the process and the line."""
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, text=True, env=env())
    line = proc.stdout.readline()
    while line and ready not in line:
        line = proc.stdout.readline()
    if not line:
        raise SystemExit(f"{' '.join(args)} did not start")
    return proc, line


class Server:
    """The server, and on PostgreSQL the worker processes: `workers` 0 starts none."""

    def __init__(self, data, now=NOON, workers=1, extra=()):
        self.proc, line = started(
            [SERVER, "--data", data, "--listen", "127.0.0.1:0", "--trusted-proxy", "127.0.0.1",
             "--test-day", f"{SEED},{AMBIENT},{TIER}", "--test-now", now,
             "--workers", str(0 if PG else workers), *db_args(), *extra], "listening on")
        self.port = int(line.rsplit(":", 1)[1])
        self.workers = [started([SERVER, "--worker", *db_args()], "checking runs")[0]
                        for _ in range(PG_WORKERS if PG and workers else 0)]

    def request(self, method, path, body=None, token=None, address="10.0.0.1", headers=None):
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=body,
                                     method=method)
        req.add_header("X-Forwarded-For", address)
        if token:
            req.add_header("Authorization", "Bearer " + token)
        for k, v in (headers or {}).items():
            req.add_header(k, v)
        try:
            with urllib.request.urlopen(req, timeout=60) as res:
                return res.status, res.read(), res.headers
        except urllib.error.HTTPError as e:
            return e.code, e.read(), e.headers

    def json(self, method, path, body=None, **kw):
        status, data, headers = self.request(method, path, body, **kw)
        try:
            return status, json.loads(data)
        except ValueError:
            return status, {"unreadable": data[:200].decode("latin-1")}

    def register(self, name, address):
        status, body = self.json("POST", "/api/players", json.dumps({"name": name}).encode(),
                                 address=address)
        check(status == 201 and len(body.get("token", "")) == 43, f"register {name}: {status} {body}")
        return body.get("id"), body.get("token")

    def submit(self, replay, token, address="10.0.0.1"):
        status, body = self.json("POST", "/api/runs", replay, token=token, address=address)
        check(status == 202 and "id" in body, f"submit: {status} {body}")
        return body

    def settled(self, run_id):
        for _ in range(600):
            status, body = self.json("GET", f"/api/runs/{run_id}")
            if body.get("status") in ("verified", "rejected"):
                return body
            time.sleep(0.1)
        check(False, f"run {run_id} never settled: {body}")
        return body

    def stop(self, kill=False):
        for proc in [self.proc] + self.workers:
            proc.kill() if kill else proc.terminate()
        for proc in [self.proc] + self.workers:
            proc.wait(timeout=60)


def record(folder, name, seed=SEED, ambient=AMBIENT, tier=TIER, ticks=900, bot=False):
    path = os.path.join(folder, name + ".vrp")
    out = subprocess.run([PLAYER, str(seed), str(ambient), str(tier), path, str(ticks)] +
                         (["--bot"] if bot else []), check=True, capture_output=True, text=True)
    score = int(out.stdout.split("score ")[1].split(",")[0])
    with open(path, "rb") as f:
        return f.read(), score


def main():
    work = tempfile.mkdtemp(prefix="vontrel-api-")
    data = os.path.join(work, "data")
    os.mkdir(data)
    open(os.path.join(data, "test-only"), "w").close()
    good, good_score = record(work, "good")
    # Past 8 KiB, sent as urllib sends a body by default (as a form): still a replay.
    second, _ = record(work, "second", ticks=3000)
    third, _ = record(work, "third", ticks=600)
    other_tier, _ = record(work, "tier", tier=TIER + 1)
    other_day, _ = record(work, "day", seed=SEED + 1)
    by_bot, _ = record(work, "bot", bot=True)

    # A password on the command line is refused, and not repeated back.
    refused = subprocess.run([SERVER, "--data", data, "--db", "postgresql://vontrel:hunter2@db/v"],
                             capture_output=True, text=True)
    check(refused.returncode == 2 and "PGPASSWORD" in refused.stderr and
          "hunter2" not in refused.stderr, f"a password in --db: {refused.returncode} {refused.stderr}")

    s = Server(data)
    try:
        status, body, _ = s.request("GET", "/healthz")
        check(status == 200 and body == b"ok", "healthz")
        status, page, _ = s.request("GET", "/")
        check(status == 200 and b"not that a person played it in real time" in b" ".join(page.split()) and
              not re.search(rb"https?:|(src|href|url)\s*[=(]\s*[\"']?//", page),
              "the board page, with its line on what a check proves and nothing fetched elsewhere")
        status, key = s.json("GET", "/api/key")
        check(status == 200 and len(key["public_key"]) == 64, f"key: {key}")
        status, day = s.json("GET", "/api/daily")
        check(status == 200 and day["date"] == "2026-12-18" and day["seed"] == str(SEED) and
              day["ambient_seed"] == str(AMBIENT) and day["tier"] == TIER and
              day["closes"] == "2026-12-19T00:00:00Z" and len(day["signature"]) == 128,
              f"daily: {day}")

        # Names.
        for name, why in [("Al", "too short"), ("\u0430dmin", "Cyrillic a among Latin"),
                          ("Ev\u200bil", "zero-width space"), ("Bell\u0007", "control")]:
            status, body = s.json("POST", "/api/players", json.dumps({"name": name}).encode(),
                                  address="10.0.0.9")
            check(status == 400 and "error" in body, f"name {why}: {status} {body}")
        alice_id, alice = s.register("Alice", "10.0.0.1")
        bob_id, bob = s.register("Bob", "10.0.0.2")

        # Tokens.
        for token in [None, "x" * 43]:
            status, body = s.json("POST", "/api/runs", good, token=token)
            check(status == 401 and "error" in body, f"run with token {token}: {status}")

        # The ranked run, then practice.
        first = s.submit(good, alice)
        check(first["status"] in ("queued", "checking") and first["entry"] == "ranked", f"first: {first}")
        done = s.settled(first["id"])
        check(done["status"] == "verified" and done["entry"] == "ranked" and
              done["score"] == good_score and done["ticks"] == 900 and done["time"] == 15.0,
              f"first verified: {done}")
        later = s.settled(s.submit(second, alice)["id"])
        check(later["status"] == "verified" and later["entry"] == "practice", f"later: {later}")

        # What is refused, and why.
        for n, (replay, reason) in enumerate([
                (by_bot, "auto_player"), (other_tier, "wrong_tier"), (other_day, "wrong_day"),
                (b"VRP\x1a junk", "not_a_replay"), (good, "duplicate"),
                (good[:len(good) // 2], "not_a_replay")]):
            address = f"10.1.0.{n}"
            _, token = s.register(f"Tester{n}", address)
            run = s.settled(s.submit(replay, token, address=address)["id"])
            check(run["status"] == "rejected" and run["reason"] == reason and run["message"],
                  f"{reason}: {run}")
        # Runs per token: a few at once, then Retry-After.
        sent = [s.request("POST", "/api/runs", b"junk", token=bob, address="10.0.0.2")
                for _ in range(6)]
        check([st for st, _, _ in sent][:4] == [202] * 4 and sent[-1][0] == 429 and
              int(sent[-1][2]["Retry-After"]) > 1, f"runs per token: {[st for st, _, _ in sent]}")
        status, body = s.json("POST", "/api/runs", b"\0" * (300 << 10), token=token,
                              address="10.1.0.9")
        check(status == 413 and "error" in body, f"oversized body: {status} {body}")
        status, body = s.json("GET", "/api/runs/1", headers={f"X-Pad-{i}": "x" for i in range(80)})
        check(status == 431 and "error" in body, f"too many headers: {status}")

        # The board: Alice's ranked run alone; replays only once the day has closed.
        status, board = s.json("GET", "/api/board?date=2026-12-18")
        check(status == 200 and [(e["rank"], e["name"], e["score"]) for e in board["entries"]] ==
              [(1, "Alice", good_score)] and board["replays"] is False, f"board: {board}")
        status, body = s.json("GET", f"/api/runs/{first['id']}/replay")
        check(status == 403 and "error" in body, f"replay before the close: {status}")
        for path, code in [("/api/board?date=2026-02-30", 400), ("/api/board?date=2020-01-01", 404),
                           ("/api/runs/999999", 404), ("/api/nothing", 404)]:
            status, body = s.json("GET", path)
            check(status == code and "error" in body, f"{path}: {status} {body}")

        # Limits: registrations per address, then requests per address.
        for i in range(5):
            s.register(f"Reg{i}x", "10.0.0.5")
        status, body, headers = s.request("POST", "/api/players", b'{"name": "Reg9x"}',
                                          address="10.0.0.5")
        check(status == 429 and headers.get("Retry-After"), f"sixth registration: {status}")
        statuses = [s.request("POST", "/api/players", b"{}", address="10.0.0.6")
                    for _ in range(30)]
        limited = [h for st, _, h in statuses if st == 429]
        check(limited and int(limited[0]["Retry-After"]) >= 1, "writes per address are limited")
        check(s.request("GET", "/healthz", address="10.0.0.6")[0] == 200,
              "a limited address still reaches the health check")

        # Deleted: the entry stays, as anonymous.
        status, body = s.json("DELETE", "/api/players/me", token=alice)
        check(status == 200, f"delete: {status} {body}")
        status, board = s.json("GET", "/api/board")
        check([e["name"] for e in board["entries"]] == ["anonymous"], f"after delete: {board}")
        check(s.json("POST", "/api/runs", third, token=alice)[0] == 401, "a deleted token")

        # A run queued with no worker, the server killed: the next start checks it.
        s.stop()
        s = Server(data, workers=0)
        carol_id, carol = s.register("Carol", "10.0.0.7")
        queued = s.submit(third, carol, address="10.0.0.7")
        s.stop(kill=True)
        s = Server(data)
        check(s.settled(queued["id"])["status"] == "verified", "a queued run survives kill -9")
        s.stop()

        # An admin hides a run; after the close the replays are served.
        subprocess.run([SERVER, "--data", data, *db_args(), "--hide-run", str(queued["id"])],
                       check=True, capture_output=True, env=env())
        s = Server(data, now=AFTER_CLOSE)
        status, board = s.json("GET", "/api/board?date=2026-12-18")
        check([e["run"] for e in board["entries"]] == [first["id"]] and board["replays"] is True,
              f"board after hiding and the close: {board}")
        status, body, _ = s.request("GET", f"/api/runs/{first['id']}/replay")
        check(status == 200 and body == good, f"replay after the close: {status}")
        late = s.settled(s.submit(third, bob, address="10.0.0.2")["id"])
        check(late["reason"] == "day_closed", f"yesterday's run after its grace: {late}")
        check(os.path.exists(os.path.join(data, "vontrel.sqlite")) != bool(PG),
              "the runs are kept in the database the server was given")
    finally:
        s.stop()
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


def on_backend():
    global PG
    if not POSTGRES:
        return main()
    try:
        PG = pgcluster.Cluster()
    except pgcluster.ClusterError as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    try:
        return main()
    finally:
        PG.stop()


if __name__ == "__main__":
    sys.exit(on_backend())
