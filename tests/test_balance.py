"""The statistics and the report of scripts/lib/balance.py, against published values where the
code is the project's own (Wilson intervals, signed-rank critical values) and against the
definitions elsewhere. Run with Debian's Python: /usr/bin/python3 tests/test_balance.py."""

import os
import random
import sys
import tempfile
import unittest
import warnings

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "scripts", "lib"))
import balance  # noqa: E402


def row(wave, victory=False, score=0, frames=0):
    return {"wave": wave, "victory": victory, "score": score, "frames": frames, "kills": 0,
            "cut": False}


class Wilson(unittest.TestCase):
    def test_newcombe_1998_table(self):
        # Newcombe, Statistics in Medicine 17 (1998) 857-872, method 3 (score, no correction).
        for k, n, low, high in [(81, 263, 0.2553, 0.3662), (15, 148, 0.0624, 0.1605),
                                (0, 20, 0.0, 0.1611), (1, 29, 0.0061, 0.1718)]:
            got = balance.wilson(k, n)
            self.assertAlmostEqual(got[0], low, places=4, msg=(k, n))
            self.assertAlmostEqual(got[1], high, places=4, msg=(k, n))

    def test_bounds(self):
        self.assertEqual(balance.wilson(0, 0), (0.0, 1.0))
        low, high = balance.wilson(20, 20)
        self.assertEqual(high, 1.0)
        self.assertLess(low, 1.0)


class SignedRank(unittest.TestCase):
    def test_published_critical_values(self):
        # Two-sided 0.05 lower critical values of Wilcoxon's signed-rank statistic, as tabled
        # (e.g. Hollander & Wolfe); past the exact count the approximation stays within one.
        table = {5: -1, 6: 0, 7: 2, 8: 3, 9: 5, 10: 8, 15: 25, 20: 52, 25: 89, 30: 137}
        for n, c in table.items():
            self.assertEqual(balance.signed_rank_critical(n), c, msg=n)
        approximate = balance.signed_rank_critical(101)
        balance.EXACT_UP_TO = 101
        try:
            self.assertLessEqual(abs(approximate - balance.signed_rank_critical(101)), 1)
        finally:
            balance.EXACT_UP_TO = 100

    def test_zero_differences_dropped(self):
        p_with_zeros, nonzero, _ = balance.signed_rank([0] * 30 + [1, 2, 3, 4, 5, 6])
        p_without, same, method = balance.signed_rank([1, 2, 3, 4, 5, 6])
        self.assertEqual((nonzero, same, method), (6, 6, "exact"))
        self.assertAlmostEqual(p_with_zeros, p_without)
        self.assertAlmostEqual(p_without, 2 / 64)  # all six positive: 2 of 2^6 sign patterns
        self.assertEqual(balance.signed_rank([0, 0, 0])[0], 1.0)

    def test_ties_take_the_approximation(self):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", UserWarning)  # scipy: few pairs for the approximation
            _, _, method = balance.signed_rank([1, 1, 2, -1])
        self.assertEqual(method, "normal approximation, tie-corrected")


class HodgesLehmann(unittest.TestCase):
    def test_against_the_definition(self):
        rng = random.Random(5)
        for n in (1, 2, 7, 12, 40):
            d = [rng.randint(-20, 20) for _ in range(n)]
            walsh = sorted((d[i] + d[j]) / 2 for i in range(n) for j in range(i, n))
            m = len(walsh)
            mid = walsh[m // 2] if m % 2 else (walsh[m // 2 - 1] + walsh[m // 2]) / 2
            k = max(balance.signed_rank_critical(n) + 1, 1)
            self.assertEqual(balance.hodges_lehmann(d), (mid, walsh[k - 1], walsh[m - k]), msg=n)

    def test_shift_is_found(self):
        est, low, high = balance.hodges_lehmann([3 + (i % 5) - 2 for i in range(60)])
        self.assertEqual(est, 3)
        self.assertLessEqual(low, 3)
        self.assertGreaterEqual(high, 3)


class McNemar(unittest.TestCase):
    def test_exact_and_chi_square(self):
        self.assertEqual(balance.mcnemar(0, 0), (1.0, "no discordant pairs"))
        p, how = balance.mcnemar(0, 10)
        self.assertEqual(how, "exact binomial")
        self.assertAlmostEqual(p, 2 / 1024)
        p, how = balance.mcnemar(10, 20)  # (|10 - 20| - 1)^2 / 30 = 2.7 on one degree
        self.assertEqual(how, "chi-square, continuity-corrected")
        self.assertAlmostEqual(p, 0.10035, places=5)


class Verdict(unittest.TestCase):
    def sweeps(self, change):
        rng = random.Random(11)
        old, new = {}, {}
        for s in range(1, 201):
            wave = rng.randint(4, 10)
            old[s] = row(wave, wave == 10 and rng.random() < 0.6, 1000 * wave + rng.randint(0, 900))
            new[s] = change(dict(old[s]), rng)
        return old, new

    def test_same_results_no_difference(self):
        old, new = self.sweeps(lambda r, rng: r)
        self.assertTrue(balance.compare(old, new)[2].startswith("no detectable difference"))

    def test_noise_alone_no_difference(self):
        def noise(r, rng):
            r["score"] += rng.randint(-300, 300)
            return r
        old, new = self.sweeps(noise)
        self.assertTrue(balance.compare(old, new)[2].startswith("no detectable difference"))

    def test_harder_and_easier(self):
        def harder(r, rng):
            if rng.random() < 0.5:
                r["wave"] = max(1, r["wave"] - 1)
                r["victory"] = False
                r["score"] -= 800
            return r
        old, new = self.sweeps(harder)
        verdict = balance.compare(old, new)[2]
        self.assertTrue(verdict.startswith("the game got harder with NEW"), verdict)
        self.assertIn("lower waves reached", verdict)
        verdict = balance.compare(new, old)[2]
        self.assertTrue(verdict.startswith("the game got easier with NEW"), verdict)


class Report(unittest.TestCase):
    def test_rows_and_plots(self):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "s.csv")
            with open(path, "w") as f:
                f.write("seed,result,wave,kills,score,level,frames,wall_seconds,ambient,host\n"
                        "1,victory,10,200,24000,16,20000,1.0,1,:\n"
                        "2,dead,3,30,2000,5,5000,0.3,2,alpha\n"
                        "3,failed,,,,,,,,\n"
                        "4,running,9,190,15000,15,108000,2.0,4,:\n")
            rows, failed = balance.read_rows(path)
            self.assertEqual(failed, [3])
            self.assertEqual(sorted(rows), [1, 2, 4])
            self.assertEqual((rows[4]["cut"], rows[4]["victory"], rows[4]["wave"]), (True, False, 9))
            # Past wave 2: both; past wave 3: only the victory; past wave 10: the victory.
            self.assertEqual([balance.past_wave(rows[2], w) for w in (2, 3)], [True, False])
            self.assertTrue(balance.past_wave(rows[1], 10))
            svgs = balance.plots([("s", rows)])
            self.assertEqual(len(svgs), 3)
            self.assertTrue(all(s.startswith("<svg") and s.endswith("</svg>") for s in svgs))
            self.assertNotIn("http://", "".join(svgs).replace("http://www.w3.org/2000/svg", ""))


if __name__ == "__main__":
    unittest.main()
