"""A throwaway PostgreSQL 15 cluster for the server's tests: initdb in a temporary folder as an
unprivileged user (as root: `nobody`, or a system user made for it when there is none), a
password of its own, a free port on 127.0.0.1 and its Unix socket in that folder. `stop()`
stops it and removes the folder. A cluster that cannot start is an error that says why, never
a skipped test.

    with Cluster() as pg:
        subprocess.run([..., "--db", pg.url], env=pg.env())

Used as a program, it runs a command with VONTREL_TEST_POSTGRES set to the cluster's URL:

    pgcluster.py COMMAND [ARG]...
"""
import os
import pwd
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import urllib.parse

BIN = os.environ.get("VONTREL_PG_BIN", "/usr/lib/postgresql/15/bin")
USER = "vontrel"  # the cluster's own superuser, who the tests connect as
TEST_SYSTEM_USER = "vontrel-pgtest"


class ClusterError(Exception):
    pass


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _unprivileged_user():
    """Who runs the cluster when we are root: PostgreSQL refuses to run as root."""
    for name in ("nobody", TEST_SYSTEM_USER):
        try:
            pwd.getpwnam(name)
            return name
        except KeyError:
            pass
    made = subprocess.run(["useradd", "--system", "--no-create-home", "--shell",
                           "/usr/sbin/nologin", TEST_SYSTEM_USER], capture_output=True, text=True)
    if made.returncode != 0:
        raise ClusterError("PostgreSQL cannot run as root, there is no user `nobody`, and "
                           f"`useradd {TEST_SYSTEM_USER}` failed: {made.stderr.strip()}")
    return TEST_SYSTEM_USER


class Cluster:
    def __init__(self):
        if not os.path.exists(os.path.join(BIN, "initdb")):
            raise ClusterError(f"no PostgreSQL 15 at {BIN} (scripts/deps.sh installs postgresql-15)")
        self.folder = tempfile.mkdtemp(prefix="vontrel-pg-")
        self.port = _free_port()
        self.password = secrets.token_urlsafe(24)
        self.started = False
        self.runner = []
        self.log = os.path.join(self.folder, "cluster", "postgres.log")
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def _run(self, what, args):
        done = subprocess.run(self.runner + args, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, cwd=self.folder)
        if done.returncode != 0:
            log = ""
            if os.path.exists(self.log):
                with open(self.log, encoding="utf-8", errors="replace") as f:
                    log = f.read()[-2000:]
            raise ClusterError(f"PostgreSQL: {what} failed ({done.returncode}):\n"
                               f"{done.stdout}{done.stderr}{log}")

    def _start(self):
        # The cluster's files belong to whoever runs it; the tests' password file to us alone.
        db_only = os.path.join(self.folder, "cluster")
        os.mkdir(db_only)
        self.data = os.path.join(db_only, "data")
        self.log = os.path.join(db_only, "postgres.log")
        pwfile = os.path.join(db_only, "initdb-password")
        with open(pwfile, "w") as f:
            f.write(self.password + "\n")
        if os.geteuid() == 0:
            user = _unprivileged_user()
            entry = pwd.getpwnam(user)
            for path in (db_only, pwfile):
                os.chown(path, entry.pw_uid, entry.pw_gid)
            # The way down to the cluster's folder, for its owner.
            os.chmod(self.folder, 0o711)
            self.runner = ["runuser", "-u", user, "--"]
        self._run("initdb", [os.path.join(BIN, "initdb"), "-D", self.data, "-U", USER,
                             "--auth=scram-sha-256", "--pwfile", pwfile, "-E", "UTF8",
                             "--locale=C"])
        os.remove(pwfile)
        self._run("pg_ctl start", [
            os.path.join(BIN, "pg_ctl"), "-D", self.data, "-l", self.log, "-w", "-t", "60", "-o",
            f"-p {self.port} -k {db_only} -c listen_addresses=127.0.0.1", "start"])
        self.started = True
        self.socket_folder = db_only
        self.passfile = os.path.join(self.folder, "pgpass")
        with open(os.open(self.passfile, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write(f"*:{self.port}:*:{USER}:{self.password}\n")
        self.url = (f"postgresql://{USER}@{urllib.parse.quote(db_only, safe='')}:{self.port}"
                    "/vontrel")
        made = subprocess.run([os.path.join(BIN, "createdb"), "-h", db_only, "-p",
                               str(self.port), "-U", USER, "vontrel"], env=self.env(),
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)
        if made.returncode != 0:
            raise ClusterError(f"PostgreSQL: createdb failed: {made.stderr}")

    def env(self, base=None):
        """The environment of a program that connects: the password from the password file."""
        env = dict(os.environ if base is None else base)
        env.pop("PGPASSWORD", None)
        env["PGPASSFILE"] = self.passfile
        return env

    def stop(self):
        if self.started:
            subprocess.run(self.runner + [os.path.join(BIN, "pg_ctl"), "-D", self.data, "-m",
                                          "fast", "-w", "stop"],
                           capture_output=True, stdin=subprocess.DEVNULL, cwd="/")
            self.started = False
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with Cluster() as pg:
            env = pg.env()
            env["VONTREL_TEST_POSTGRES"] = pg.url
            return subprocess.run(sys.argv[1:], env=env).returncode
    except ClusterError as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
