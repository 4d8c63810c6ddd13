#!/usr/bin/env python3
"""The daily-run server's load runs: what scripts/load-board.sh, load-submit.sh and load-day.sh
start. Each makes a data folder for tests in a temporary folder (so that the day's seeds and
the clock are fixed), starts vontrel-server there behind 127.0.0.1 as a trusted proxy (every
simulated player comes from an address of its own, given in X-Forwarded-For), sends replays
that daily_cuts and daily_player write from the day's seeds, and prints what it measured.

    load.py board  --server EXE --cuts EXE [--entries N] [--threads N] [--seconds S] [--connections C]
    load.py submit --server EXE --cuts EXE --player EXE [--valid N] [--hostile N] [--postgres]
    load.py day    --server EXE --cuts EXE [--count N] [--core C]
"""
import argparse
import concurrent.futures
import http.client
import json
import os
import random
import re
import shutil
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SEED, AMBIENT, TIER = 424242, 77, 1
NOW = "2026-12-18T12:00:00Z"
DATE = "2026-12-18"
RULES_OFFSET = 6  # the u32 rules revision in a replay file's first bytes
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def say(*parts):
    print(*parts, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def address_of(i):
    """The address player `i` sends from: one of its own."""
    return f"10.{(i >> 16) & 255}.{(i >> 8) & 255}.{i & 255}"


class Down(Exception):
    """The server did not answer: refused, reset, or closed before its answer."""


class Http:
    """Requests to the server, one connection each, as from `address`."""

    def __init__(self, port):
        self.port = port

    def request(self, method, path, body=None, token=None, address="10.255.0.1", timeout=30):
        headers = {"X-Forwarded-For": address}
        if token:
            headers["Authorization"] = "Bearer " + token
        if body is not None:
            headers["Content-Type"] = "application/octet-stream"
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            conn.request(method, path, body=body, headers=headers)
            res = conn.getresponse()
            data = res.read()
        except (OSError, http.client.HTTPException) as e:
            raise Down(str(e)) from e
        finally:
            conn.close()
        try:
            answer = json.loads(data) if data[:1] in (b"{", b"[") else {"text": data.decode()}
        except ValueError:
            answer = {"unreadable": data[:100].decode("latin-1")}
        return res.status, answer

    def patient(self, method, path, deadline=180, **kw):
        """As request(), trying again while the server is down, until `deadline` seconds."""
        end = time.monotonic() + deadline
        tried_again = False
        while True:
            try:
                status, answer = self.request(method, path, **kw)
                if status == 429:
                    time.sleep(0.5)
                    continue
                return status, answer, tried_again
            except Down:
                if time.monotonic() > end:
                    raise
                tried_again = True
                time.sleep(0.2)


class Process:
    """vontrel-server (or a worker) started with `args`, pinned to `core` when given."""

    def __init__(self, args, ready, env=None, core=None):
        self.args = (["taskset", "-c", str(core)] if core is not None else []) + args
        self.ready, self.env = ready, env
        self.proc = None
        self.start()

    def start(self):
        self.proc = subprocess.Popen(self.args, stdout=subprocess.PIPE, text=True, env=self.env)
        line = self.proc.stdout.readline()
        while line and self.ready not in line:
            line = self.proc.stdout.readline()
        if not line:
            raise SystemExit(f"{' '.join(self.args)} did not start")
        # Its later lines are read, so that it never blocks on a full pipe.
        threading.Thread(target=self.proc.stdout.read, daemon=True).start()

    def kill(self):
        self.proc.kill()
        self.proc.wait()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=120)

    def cpu_seconds(self):
        """Processor time of the process itself and of its children it has waited for."""
        fields = open(f"/proc/{self.proc.pid}/stat").read().rsplit(")", 1)[1].split()
        utime, stime, cutime, cstime = (int(f) for f in fields[11:15])
        return (utime + stime) / CLOCK_TICKS, (cutime + cstime) / CLOCK_TICKS

    def memory_kib(self, field):
        for line in open(f"/proc/{self.proc.pid}/status"):
            if line.startswith(field + ":"):
                return int(line.split()[1])
        return 0


def data_folder(work):
    data = os.path.join(work, "data")
    os.mkdir(data)
    open(os.path.join(data, "test-only"), "w").close()
    return data


def server_args(exe, data, port, extra=()):
    return [exe, "--data", data, "--listen", f"127.0.0.1:{port}", "--trusted-proxy", "127.0.0.1",
            "--test-day", f"{SEED},{AMBIENT},{TIER}", "--test-now", NOW, *extra]


def make_cuts(cuts_exe, folder, count, start, assisted=False):
    """`count` replays of the day's match written by daily_cuts: (bytes, ticks, score) each."""
    os.makedirs(folder, exist_ok=True)
    out = subprocess.run([cuts_exe, str(SEED), str(AMBIENT), str(TIER), folder, str(count),
                          str(start)] + (["--assisted"] if assisted else []),
                         check=True, capture_output=True, text=True).stdout
    replays = []
    for line in out.splitlines():
        name, ticks, score, _wave = line.split()
        with open(os.path.join(folder, name), "rb") as f:
            replays.append((f.read(), int(ticks), int(score)))
        os.remove(os.path.join(folder, name))
    return replays


def open_day(http):
    """Asks for the day, as a game does before it plays: the server draws (here: takes) its
    seeds then."""
    status, answer = http.request("GET", "/api/daily")
    if status != 200 or answer.get("date") != DATE:
        raise SystemExit(f"GET /api/daily: {status} {answer}")


def enrol(http, i, deadline=180):
    """Registers player `i` from its address; its token."""
    status, answer, _ = http.patient("POST", "/api/players",
                                     body=json.dumps({"name": f"Player{i:05d}"}).encode(),
                                     address=address_of(i), deadline=deadline)
    if status != 201:
        raise SystemExit(f"registering player {i}: {status} {answer}")
    return answer["token"]


def send_run(http, i, token, replay, deadline=180):
    """Sends `replay` as player `i`: (HTTP status, answer). A run sent again after the server
    went down mid-request and refused as the same bytes is the first one, taken in before: its
    id is the player's run of the day."""
    status, answer, tried_again = http.patient("POST", "/api/runs", body=replay, token=token,
                                               address=address_of(i), deadline=deadline)
    if tried_again and answer.get("reason") == "duplicate":
        _, me, _ = http.patient("GET", f"/api/me?date={DATE}", token=token,
                                address=address_of(i))
        if me.get("runs") and me["runs"][0] != answer.get("id"):
            answer = {"id": me["runs"][0], "status": "queued", "taken_before": True}
    if tried_again:
        answer["tried_again"] = True
    return status, answer


def unsettled_runs(db):
    """Runs not yet checked, read from the SQLite file beside the server."""
    con = sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=30)
    try:
        return con.execute(
            "SELECT count(*) FROM runs WHERE state IN ('queued', 'checking')").fetchone()[0]
    finally:
        con.close()


def settle(http, ids, deadline):
    """The last answer of GET /api/runs/ID for each run of `ids` (a dict id -> address), asked
    again until none is queued or being checked, or until `deadline` seconds have passed."""
    results, left = {}, dict(ids)
    end = time.monotonic() + deadline
    while left and time.monotonic() < end:
        for run_id, address in list(left.items()):
            try:
                status, answer = http.request("GET", f"/api/runs/{run_id}", address=address)
            except Down:
                continue
            if status == 429:
                continue
            results[run_id] = (status, answer)
            if status != 200 or answer.get("status") in ("verified", "rejected"):
                del left[run_id]
        if left:
            time.sleep(2)
    return results


# ---------------------------------------------------------------------------------------------
# load.py board: the day's board read by many connections at once.

def board(o):
    work = tempfile.mkdtemp(prefix="vontrel-load-board-")
    try:
        data = data_folder(work)
        port = free_port()
        extra = ["--workers", "2"] + (["--threads", str(o.threads)] if o.threads else [])
        server = Process(server_args(o.server, data, port, extra), "listening on")
        http = Http(port)
        open_day(http)
        say(f"filling the board of {DATE} with {o.entries} verified entries ...")
        replays = make_cuts(o.cuts, os.path.join(work, "cuts"), o.entries, 0)

        def one(i):
            token = enrol(http, i)
            return send_run(http, i, token, replays[i][0])[1]

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            answers = list(pool.map(one, range(o.entries)))
        ids = {a["id"]: address_of(i) for i, a in enumerate(answers)}
        db = os.path.join(data, "vontrel.sqlite")
        while unsettled_runs(db):
            time.sleep(1)
        results = settle(http, ids, 60)
        verified = sum(1 for _, a in results.values() if a.get("status") == "verified")
        status, shown = http.request("GET", f"/api/board?date={DATE}")
        size = len(json.dumps(shown))
        say(f"board: {len(shown.get('entries', []))} entries ({verified} runs verified), "
            f"about {size} bytes of JSON")
        if verified != o.entries or len(shown.get("entries", [])) != o.entries:
            raise SystemExit("the board is not whole")

        # Many readers, each from an address of its own (the per-address limits stay clear).
        script = os.path.join(work, "board.lua")
        with open(script, "w") as f:
            f.write(f"""math.randomseed(1)
request = function()
  local a = math.random(1, 60000)
  return wrk.format("GET", "/api/board?date={DATE}",
                    {{["X-Forwarded-For"] = "10.200." .. math.floor(a / 256) .. "." .. (a % 256)}})
end
""")
        rss_before = server.memory_kib("VmRSS")
        # Peak resident memory from here on: the kernel keeps it since the last reset.
        with open(f"/proc/{server.proc.pid}/clear_refs", "w") as f:
            f.write("5")
        cpu_before = sum(server.cpu_seconds())
        wrk = subprocess.run(["wrk", "-t2", f"-c{o.connections}", f"-d{o.seconds}s", "--latency",
                              "-s", script, f"http://127.0.0.1:{port}/"],
                             capture_output=True, text=True, check=True).stdout
        cpu = sum(server.cpu_seconds()) - cpu_before
        hwm = server.memory_kib("VmHWM")
        threads = len(os.listdir(f"/proc/{server.proc.pid}/task"))
        server.stop()
        say(wrk.rstrip())
        latency = dict(re.findall(r"^\s+(50|75|90|99)%\s+(\S+)", wrk, re.M))
        rate = re.search(r"Requests/sec:\s+(\S+)", wrk).group(1)
        errors = re.search(r"Non-2xx or 3xx responses: (\d+)", wrk)
        sockets = re.search(r"Socket errors: (.*)", wrk)
        say(f"\nsummary: GET /api/board?date={DATE} ({o.entries} entries), {o.connections} "
            f"connections, {o.seconds} s: p50 {latency.get('50')}, p99 {latency.get('99')}, "
            f"{rate} requests/s, non-2xx {errors.group(1) if errors else 0}, socket errors "
            f"{sockets.group(1) if sockets else 'none'}")
        say(f"server: {threads} threads, resident {rss_before // 1024} MiB before the reads, "
            f"peak {hwm // 1024} MiB during them (VmHWM), {cpu:.1f} s of processor time")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# load.py submit: valid and hostile runs from many players, the server killed in the middle.

def hostile_set(o, work, count, bases):
    """`count` hostile submissions: (kind, body or None for no body, expected answer), where
    the expected answer is a reason code or an HTTP status."""
    rng = random.Random(7)

    def recorded(name, *args):
        path = os.path.join(work, name + ".vrp")
        subprocess.run([o.player, *[str(a) for a in args[:3]], path, *[str(a) for a in args[3:]]],
                       check=True, capture_output=True)
        with open(path, "rb") as f:
            return f.read()

    other_day = recorded("day", SEED + 1, AMBIENT, TIER, 600)
    by_bot = recorded("bot", SEED, AMBIENT, TIER, 600, "--bot")
    other_tier = recorded("tier", SEED, AMBIENT, TIER + 1, 600)
    head = bases[0][:10]  # a replay file's magic, format and rules, then a body of zeros

    def with_rules(replay, rules):
        return replay[:RULES_OFFSET] + struct.pack("<I", rules) + replay[RULES_OFFSET + 4:]

    def lying(replay, more):
        # The header's score raised: the file reads, but played again it does not end so.
        body = bytearray(zlib.decompress(replay[10:]))
        at = 1 + body[0] + 1 + 2 + 8 + 8 + 8 + 1 + 8 + 8 + 8
        struct.pack_into("<q", body, at, struct.unpack_from("<q", body, at)[0] + more)
        return replay[:10] + zlib.compress(bytes(body), 9)

    rules = struct.unpack_from("<I", bases[0], RULES_OFFSET)[0]
    bomb = zlib.compress(b"\0" * (64 << 20), 9)
    kinds = [
        ("wrong day", lambda k: other_day, "wrong_day"),
        ("auto-player", lambda k: by_bot, "auto_player"),
        ("wrong tier", lambda k: other_tier, "wrong_tier"),
        ("other rules", lambda k: with_rules(bases[k % len(bases)], rules + 1), "other_rules"),
        # Cut past its header, each at a length of its own (the same bytes twice would be
        # refused as such before they are read whole).
        ("truncated", lambda k: (lambda b: b[:len(b) // 4 + k])(bases[k % len(bases)]),
         "not_a_replay"),
        ("garbage", lambda k: bytes(rng.getrandbits(8) for _ in range(rng.randint(1, 4096))),
         "not_a_replay"),
        ("inflate bomb", lambda k: head + bomb, "inflate_ratio"),
        ("oversized", lambda k: os.urandom((256 << 10) + 1 + k), 413),
        ("stated end", lambda k: lying(bases[k % len(bases)], 1000 + k), "does_not_verify"),
        ("no token", lambda k: bases[0], 401),
    ]
    return [(kinds[k % len(kinds)][0], kinds[k % len(kinds)][1](k), kinds[k % len(kinds)][2])
            for k in range(count)]


def submit(o):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "tests", "server"))
    work = tempfile.mkdtemp(prefix="vontrel-load-submit-")
    cluster = None
    processes = []
    try:
        data = data_folder(work)
        port = free_port()
        env = None
        if o.postgres:
            import pgcluster
            cluster = pgcluster.Cluster()
            env = cluster.env()
            extra = ["--db", cluster.url, "--workers", "0", "--check-cpu", str(o.check_cpu)]
        else:
            extra = ["--workers", "2", "--check-cpu", str(o.check_cpu)]
        server = Process(server_args(o.server, data, port, extra), "listening on", env)
        processes.append(server)
        workers = [Process([o.server, "--worker", "--db", cluster.url, "--workers", "1",
                            "--check-cpu", str(o.check_cpu)], "checking runs", env)
                   for _ in range(2 if o.postgres else 0)]
        processes += workers
        http = Http(port)
        open_day(http)
        backend = "PostgreSQL, 2 worker processes" if o.postgres else "SQLite, 2 workers"
        say(f"making {o.valid} valid and {o.hostile} hostile runs ({backend}) ...")
        valid = make_cuts(o.cuts, os.path.join(work, "cuts"), o.valid + 20, 0)
        bases = [r[0] for r in valid[o.valid:]]
        valid = valid[:o.valid]
        # A tenth of the hostile runs are the same bytes as valid ones, sent once those are in;
        # the others go in one shuffled stream with the valid runs.
        duplicates = o.hostile // 10
        hostile = hostile_set(o, work, o.hostile - duplicates, bases)
        order = [("valid", i) for i in range(o.valid)] + \
            [("hostile", k) for k in range(len(hostile))]
        random.Random(11).shuffle(order)

        # The reader: the board, again and again, from one address.
        reads = []  # (time, ok, entries)
        stop_reading = threading.Event()

        def reader():
            while not stop_reading.is_set():
                at = time.monotonic()
                try:
                    status, answer = http.request("GET", f"/api/board?date={DATE}",
                                                  address="10.254.0.1", timeout=10)
                    reads.append((at, status == 200, len(answer.get("entries", []))))
                except Down:
                    reads.append((at, False, None))
                time.sleep(0.05)

        read_thread = threading.Thread(target=reader)
        read_thread.start()

        down = []  # (from, to): the server was killed, then answering again
        sent = {"valid": {}, "hostile": {}}  # index -> (status, answer, address)
        lock = threading.Lock()
        count = [0]
        kill_at = len(order) // 2
        killed = threading.Event()

        def kill_and_start():
            began = time.monotonic()
            server.kill()
            victims = workers[:1]
            for w in victims:
                w.kill()
            say(f"kill -9 of the server{' and of a worker' if victims else ''} after "
                f"{kill_at} submissions")
            time.sleep(1)
            server.start()
            for w in victims:
                w.start()
            down.append((began, time.monotonic()))
            say(f"started again after {time.monotonic() - began:.1f} s")

        def one(item):
            kind, n = item
            player = n if kind == "valid" else o.valid + n
            address = address_of(player)
            if kind == "hostile" and hostile[n][2] == 401:
                body, token = hostile[n][1], None
            else:
                body, token = (valid[n][0] if kind == "valid" else hostile[n][1]), enrol(http, player)
            if token is None:
                status, answer, _ = http.patient("POST", "/api/runs", body=body, address=address)
            else:
                status, answer = send_run(http, player, token, body)
            with lock:
                sent[kind][n] = (status, answer, address)
                count[0] += 1
                due = count[0] == kill_at
            if due:
                kill_and_start()
                killed.set()

        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(o.senders) as pool:
            list(pool.map(one, order))
        # The same bytes again, from other players: refused as such.
        for d in range(duplicates):
            player = o.valid + o.hostile + d
            token = enrol(http, player)
            status, answer = send_run(http, player, token, valid[d][0])
            sent["hostile"][len(hostile)] = (status, answer, address_of(player))
            hostile.append(("same bytes", None, "duplicate"))
        say(f"sent {len(order) + duplicates} runs in {time.monotonic() - started:.0f} s")

        ids = {}
        for kind in sent:
            for status, answer, address in sent[kind].values():
                if status == 202:
                    ids[answer["id"]] = address
        results = settle(http, ids, o.settle_seconds)
        stop_reading.set()
        read_thread.join()

        # What became of every run.
        problems = []
        verified = refused = lost = stuck = 0
        for i, (status, answer, _) in sent["valid"].items():
            final = results.get(answer.get("id"), (None, {}))[1] if status == 202 else {}
            if final.get("status") == "verified" and final.get("score") == valid[i][2] and \
                    final.get("entry") == "ranked":
                verified += 1
            elif status == 202 and results.get(answer["id"], (404,))[0] == 404:
                lost += 1
                problems.append(f"valid run {i} lost: {answer}")
            elif final.get("status") in ("queued", "checking"):
                stuck += 1
                problems.append(f"valid run {i} still {final['status']}")
            else:
                problems.append(f"valid run {i}: {status} {answer} -> {final}")
        by_reason = {}
        for k, (status, answer, _) in sent["hostile"].items():
            kind, _, expected = hostile[k]
            final = results.get(answer.get("id"), (None, {}))[1] if status == 202 else {}
            got = final.get("reason") if status == 202 else status
            if got == expected and (status != 202 or final.get("status") == "rejected"):
                refused += 1
                by_reason[expected] = by_reason.get(expected, 0) + 1
            elif status == 202 and results.get(answer["id"], (404,))[0] == 404:
                lost += 1
                problems.append(f"hostile run {k} ({kind}) lost")
            elif final.get("status") in ("queued", "checking"):
                stuck += 1
                problems.append(f"hostile run {k} ({kind}) still {final['status']}")
            else:
                problems.append(f"hostile run {k} ({kind}): expected {expected}, got {got} "
                                f"{final or answer}")
        entries = http.request("GET", f"/api/board?date={DATE}")[1].get("entries", [])

        # Reads: failed only while the server was down (a second of grace each side).
        def while_down(at):
            return any(a - 1 <= at <= b + 1 for a, b in down)
        failed_up = [at for at, ok, _ in reads if not ok and not while_down(at)]
        failed_down = [at for at, ok, _ in reads if not ok and while_down(at)]
        sizes = [n for _, ok, n in reads if ok]
        shrank = sum(1 for a, b in zip(sizes, sizes[1:]) if b < a)

        total_hostile = len(sent["hostile"])
        say(f"\nsummary ({backend}):")
        say(f"  valid:   {verified} of {o.valid} verified with their scores, ranked")
        say(f"  hostile: {refused} of {total_hostile} refused with their reason: " +
            ", ".join(f"{r} {n}" for r, n in sorted(by_reason.items(), key=str)))
        again = [a for kind in sent for _, a, _ in sent[kind].values() if a.get("tried_again")]
        say(f"  lost: {lost}, left in the queue: {stuck}; board entries at the end: "
            f"{len(entries)}; sent again while the server was down: {len(again)} (taken in "
            f"before the kill, found through /api/me: "
            f"{sum(1 for a in again if a.get('taken_before'))})")
        say(f"  reads: {len(reads)}, failed while the server was down: {len(failed_down)}, "
            f"failed while it was up: {len(failed_up)}, board shrank between reads: {shrank}")
        for p in problems[:20]:
            say("  " + p)
        ok = (verified == o.valid and refused == total_hostile and not lost and not stuck and
              not failed_up and not shrank and len(entries) == o.valid and killed.is_set())
        say("all as expected" if ok else "NOT as expected")
        return 0 if ok else 1
    finally:
        for p in processes:
            try:
                p.stop()
            except Exception:
                p.kill()
        if cluster:
            cluster.stop()
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# load.py day: a day's submissions, every one a whole match, verified on one core.

def day(o):
    work = tempfile.mkdtemp(prefix="vontrel-load-day-")
    try:
        data = data_folder(work)
        port = free_port()
        say(f"making {o.count} whole matches of the day (each a replay of its own) ...")
        replays = make_cuts(o.cuts, os.path.join(work, "cuts"), o.count, 100)
        ticks = sum(r[1] for r in replays) / len(replays)
        server = Process(server_args(o.server, data, port, ["--workers", "1"]), "listening on",
                         core=o.core)
        http = Http(port)
        open_day(http)
        db = os.path.join(data, "vontrel.sqlite")
        say(f"sending them to a server on core {o.core} with one worker ...")
        started = time.monotonic()

        def one(i):
            token = enrol(http, i)
            status, answer = send_run(http, i, token, replays[i][0])
            return answer["id"] if status == 202 else None

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            ids = list(pool.map(one, range(o.count)))
        sent = time.monotonic() - started
        while unsettled_runs(db):
            time.sleep(1)
        wall = time.monotonic() - started
        own, checks = server.cpu_seconds()
        results = settle(http, {run: address_of(i) for i, run in enumerate(ids) if run}, 120)
        server.stop()
        verified = sum(1 for _, a in results.values() if a.get("status") == "verified")
        say(f"\nsummary: {o.count} submissions of one day, each a whole match of {ticks:.0f} "
            f"ticks, on core {o.core}:")
        say(f"  verified {verified} of {o.count}; all sent after {sent:.0f} s; the last "
            f"verified after {wall:.0f} s ({wall / 60:.1f} min)")
        say(f"  processor time: {checks:.1f} s in the checkers ({checks / o.count * 1000:.0f} ms "
            f"a verification), {own:.1f} s in the server itself ({own / o.count * 1000:.1f} ms "
            f"a submission)")
        if o.count != 10000:
            say(f"  projected for 10000: {wall / o.count * 10000 / 60:.1f} min of wall time, "
                f"{(checks + own) / o.count * 10000 / 60:.1f} min of processor time "
                f"(a projection from {o.count}, not a run of 10000)")
        return 0 if verified == o.count else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="run", required=True)
    for name in ("board", "submit", "day"):
        p = sub.add_parser(name)
        p.add_argument("--server", required=True)
        p.add_argument("--cuts", required=True)
    b = sub.choices["board"]
    b.add_argument("--entries", type=int, default=300)
    b.add_argument("--threads", type=int, default=0)
    b.add_argument("--seconds", type=int, default=30)
    b.add_argument("--connections", type=int, default=200)
    s = sub.choices["submit"]
    s.add_argument("--player", required=True)
    s.add_argument("--valid", type=int, default=1000)
    s.add_argument("--hostile", type=int, default=1000)
    s.add_argument("--senders", type=int, default=16)
    s.add_argument("--check-cpu", type=int, default=5)
    s.add_argument("--settle-seconds", type=int, default=900)
    s.add_argument("--postgres", action="store_true")
    d = sub.choices["day"]
    d.add_argument("--count", type=int, default=10000)
    d.add_argument("--core", type=int, default=0)
    o = parser.parse_args()
    return {"board": board, "submit": submit, "day": day}[o.run](o)


if __name__ == "__main__":
    sys.exit(main())
