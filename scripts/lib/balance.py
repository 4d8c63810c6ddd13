#!/usr/bin/python3
"""Sweep results of the auto-player: an HTML report with plots, and the seed-paired comparison
of two builds' sweeps.

  balance.py report SWEEP.csv -o REPORT.html
  balance.py compare OLD.csv NEW.csv [-o REPORT.html] [--old-name A] [--new-name B]

The rows are bot-sweep.sh's (seed,result,wave,kills,score,level,frames,wall_seconds,ambient).
The statistics come from Debian's python3-scipy; the report needs only Python itself.
"""

import argparse
import csv
import html
import math
import sys

WAVES = 10
Z95 = 1.959963984540054  # the normal quantile of 0.975
ALPHA = 0.05
COLOURS = ("#3b6ea8", "#d9822b")  # OLD (or a single sweep), NEW


def read_rows(path):
    """The matches of a sweep by seed, and the seeds that failed. A match cut at the sweep's
    frame cap counts as one not won, at the wave it had reached."""
    rows, failed = {}, []
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            if r["result"] not in ("victory", "dead", "running"):
                failed.append(int(r["seed"]))
                continue
            rows[int(r["seed"])] = {
                "victory": r["result"] == "victory",
                "cut": r["result"] == "running",
                "wave": int(r["wave"]),
                "score": int(r["score"]),
                "frames": int(r["frames"]),
                "kills": int(r["kills"]),
            }
    return rows, failed


def past_wave(row, wave):
    """Whether the match got past `wave`: a later wave reached, or the last one won."""
    return row["wave"] > wave or (row["wave"] == wave and row["victory"])


def wilson(successes, n, z=Z95):
    """The Wilson score interval of a proportion."""
    if n == 0:
        return 0.0, 1.0
    p = successes / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def median(values):
    s = sorted(values)
    n = len(s)
    if n == 0:
        return float("nan")
    return s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2


# ---- statistics (scipy) ----------------------------------------------------------------------


def mcnemar(old_only, new_only):
    """Two-sided McNemar test on the discordant pairs: exact binomial below 25 of them, else
    the chi-square statistic with continuity correction."""
    from scipy import stats

    n = old_only + new_only
    if n == 0:
        return 1.0, "no discordant pairs"
    if n < 25:
        return stats.binomtest(old_only, n, 0.5).pvalue, "exact binomial"
    chi2 = (abs(old_only - new_only) - 1) ** 2 / n
    return float(stats.chi2.sf(chi2, 1)), "chi-square, continuity-corrected"


def signed_rank(diffs):
    """Wilcoxon signed-rank test of paired differences: zero differences dropped (Wilcoxon's
    way); exact below 26 non-zero pairs without ties, else the normal approximation with the
    tie correction. Returns (p, non-zero pairs, method)."""
    from scipy import stats

    nonzero = [d for d in diffs if d != 0]
    if not nonzero:
        return 1.0, 0, "all differences zero"
    ties = len({abs(d) for d in nonzero}) < len(nonzero)
    method = "exact" if len(nonzero) <= 25 and not ties else "approx"
    res = stats.wilcoxon(nonzero, zero_method="wilcox", correction=False, method=method)
    name = "exact" if method == "exact" else "normal approximation, tie-corrected"
    return float(res.pvalue), len(nonzero), name


EXACT_UP_TO = 100  # pairs; beyond, the signed-rank distribution's normal approximation


def signed_rank_critical(n):
    """The largest c with P(T+ <= c) <= 0.025 for Wilcoxon's signed-rank statistic T+ of n
    pairs without ties (-1 when none): exact from the count of rank subsets by sum up to
    EXACT_UP_TO pairs, else the normal approximation (which meets the exact value there)."""
    alpha = ALPHA
    if n > EXACT_UP_TO:
        sd = math.sqrt(n * (n + 1) * (2 * n + 1) / 24)
        return int(math.floor(n * (n + 1) / 4 - Z95 * sd + 0.5))
    top = n * (n + 1) // 2
    counts = [1] + [0] * top
    for rank in range(1, n + 1):
        for total in range(top, rank - 1, -1):
            counts[total] += counts[total - rank]
    cumulative, c = 0, -1
    for total in range(top + 1):
        cumulative += counts[total]
        if cumulative * 2 > alpha * 2**n:
            break
        c = total
    return c


def hodges_lehmann(diffs):
    """The Hodges-Lehmann estimate of the median difference (the median of the Walsh averages)
    and its 95 % interval: the Walsh averages of order c + 1 and N - c, c the signed-rank
    statistic's critical value."""
    import numpy as np

    d = np.asarray(diffs, dtype=float)
    n = len(d)
    if n == 0:
        return float("nan"), float("nan"), float("nan")
    i, j = np.triu_indices(n)
    walsh = np.sort((d[i] + d[j]) / 2)
    k = max(signed_rank_critical(n) + 1, 1)
    return float(np.median(walsh)), float(walsh[k - 1]), float(walsh[len(walsh) - k])


# ---- SVG plots -------------------------------------------------------------------------------


def fmt(v):
    """A number as a person reads it: whole ones whole, no exponents."""
    if not isinstance(v, float) or math.isnan(v):
        return str(v)
    if v.is_integer():
        return str(int(v))
    return f"{v:.1f}" if abs(v) >= 100 else f"{v:.4g}"


def bars_svg(title, labels, series, y_label, width=640, height=300):
    """Grouped bars: `series` is [(name, [value per label], colour)]."""
    left, right, top, bottom = 56, 16, 46, 44
    pw, ph = width - left - right, height - top - bottom
    top_value = max([max(vals) for _, vals, _ in series if vals] + [1])
    step = nice_step(top_value)
    y_max = step * math.ceil(top_value / step)
    slot = pw / max(len(labels), 1)
    bar = slot * 0.8 / max(len(series), 1)
    out = [svg_head(width, height, title)]
    out += axes(left, top, pw, ph, y_max, step, y_label)
    for li, label in enumerate(labels):
        x0 = left + slot * li + slot * 0.1
        for si, (name, vals, colour) in enumerate(series):
            v = vals[li]
            h = ph * v / y_max
            out.append(
                f'<rect x="{x0 + si * bar:.1f}" y="{top + ph - h:.1f}" width="{bar:.1f}" '
                f'height="{h:.1f}" fill="{colour}"><title>{html.escape(name)} {html.escape(str(label))}: '
                f"{fmt(v)}</title></rect>"
            )
        out.append(
            f'<text x="{left + slot * (li + 0.5):.1f}" y="{top + ph + 16}" text-anchor="middle">'
            f"{html.escape(str(label))}</text>"
        )
    out += legend(series, left, width)
    out.append("</svg>")
    return "\n".join(out)


def rates_svg(title, series, width=640, height=300):
    """Shares by wave with 95 % bars: `series` is [(name, [(share, low, high) per wave], colour)]."""
    left, right, top, bottom = 56, 16, 46, 44
    pw, ph = width - left - right, height - top - bottom
    slot = pw / WAVES
    out = [svg_head(width, height, title)]
    out += axes(left, top, pw, ph, 1.0, 0.2, "share past the wave", percent=True)
    for si, (name, points, colour) in enumerate(series):
        shift = (si - (len(series) - 1) / 2) * 6
        coords = []
        for w, (share, low, high) in enumerate(points):
            x = left + slot * (w + 0.5) + shift
            y, y_low, y_high = (top + ph * (1 - v) for v in (share, low, high))
            coords.append(f"{x:.1f},{y:.1f}")
            out.append(
                f'<line x1="{x:.1f}" x2="{x:.1f}" y1="{y_low:.1f}" y2="{y_high:.1f}" '
                f'stroke="{colour}" stroke-width="1.5"/>'
                f'<line x1="{x - 4:.1f}" x2="{x + 4:.1f}" y1="{y_low:.1f}" y2="{y_low:.1f}" stroke="{colour}"/>'
                f'<line x1="{x - 4:.1f}" x2="{x + 4:.1f}" y1="{y_high:.1f}" y2="{y_high:.1f}" stroke="{colour}"/>'
                f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3.5" fill="{colour}"><title>{html.escape(name)} '
                f"past wave {w + 1}: {100 * share:.1f} % (95 % {100 * low:.1f} to {100 * high:.1f})"
                f"</title></circle>"
            )
        out.append(f'<polyline points="{" ".join(coords)}" fill="none" stroke="{colour}" stroke-opacity="0.5"/>')
    for w in range(WAVES):
        out.append(
            f'<text x="{left + slot * (w + 0.5):.1f}" y="{top + ph + 16}" text-anchor="middle">{w + 1}</text>'
        )
    out.append(f'<text x="{left + pw / 2:.1f}" y="{height - 6}" text-anchor="middle">wave</text>')
    out += legend(series, left, width)
    out.append("</svg>")
    return "\n".join(out)


def nice_step(top):
    raw = top / 5
    mag = 10 ** math.floor(math.log10(raw)) if raw > 0 else 1
    for m in (1, 2, 5, 10):
        if raw <= m * mag:
            return m * mag
    return 10 * mag


def svg_head(width, height, title):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" font-family="sans-serif" font-size="11">'
        f'<text x="{width / 2}" y="18" text-anchor="middle" font-size="14" font-weight="bold">'
        f"{html.escape(title)}</text>"
    )


def axes(left, top, pw, ph, y_max, step, y_label, percent=False):
    out = [f'<rect x="{left}" y="{top}" width="{pw}" height="{ph}" fill="#fafafa" stroke="#999"/>']
    ticks = int(round(y_max / step))
    for t in range(ticks + 1):
        v = step * t
        y = top + ph * (1 - v / y_max)
        text = f"{100 * v:.0f} %" if percent else fmt(round(v, 6))
        out.append(f'<line x1="{left}" x2="{left + pw}" y1="{y:.1f}" y2="{y:.1f}" stroke="#ddd"/>')
        out.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{text}</text>')
    out.append(
        f'<text transform="translate(14 {top + ph / 2:.1f}) rotate(-90)" text-anchor="middle">'
        f"{html.escape(y_label)}</text>"
    )
    return out


def legend(series, left, width):
    """The series' names in a row above the plot, each as wide as its text."""
    if len(series) < 2:
        return []
    out = []
    x = left
    for name, _, colour in series:
        out.append(f'<rect x="{x}" y="27" width="10" height="10" fill="{colour}"/>')
        out.append(f'<text x="{x + 14}" y="36">{html.escape(name)}</text>')
        x += 14 + 7 * len(name) + 18  # about 7 px a character at 11 px
    return out


def plots(named_rows):
    """The three plots for one sweep or two overlaid: [(name, rows)]."""
    labels = [str(w) for w in range(1, WAVES + 1)] + ["won"]
    hist = []
    for i, (name, rows) in enumerate(named_rows):
        counts = [0] * (WAVES + 1)
        for r in rows.values():
            counts[WAVES if r["victory"] else r["wave"] - 1] += 1
        hist.append((name, counts, COLOURS[i]))
    scores = [r["score"] for _, rows in named_rows for r in rows.values()]
    lo, hi = (min(scores), max(scores)) if scores else (0, 1)
    width = nice_step(max(hi - lo, 1) * 5 / 16)
    start = width * math.floor(lo / width)
    bins = max(1, int(math.ceil((hi - start + 1) / width)))
    score_series = []
    for i, (name, rows) in enumerate(named_rows):
        counts = [0] * bins
        for r in rows.values():
            counts[min(bins - 1, int((r["score"] - start) // width))] += 1
        score_series.append((name, counts, COLOURS[i]))
    score_labels = [f"{int(start + width * b)}" for b in range(bins)]
    rate_series = []
    for i, (name, rows) in enumerate(named_rows):
        n = len(rows)
        points = []
        for w in range(1, WAVES + 1):
            k = sum(past_wave(r, w) for r in rows.values())
            points.append((k / n if n else 0.0, *wilson(k, n)))
        rate_series.append((name, points, COLOURS[i]))
    return [
        bars_svg("Wave reached (where the match ended; won: all ten)", labels, hist, "matches"),
        bars_svg(f"Score (bins of {fmt(width)}, labelled by their lower end)", score_labels,
                 score_series, "matches", width=max(640, 40 * bins)),
        rates_svg("Victory rate by wave: share of matches past each wave, 95 % Wilson bars",
                  rate_series),
    ]


def page(title, summary_html, svgs):
    body = "\n".join(f'<div class="plot">{s}</div>' for s in svgs)
    return f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{html.escape(title)}</title>
<style>
body {{ font-family: sans-serif; margin: 24px; color: #222; max-width: 1000px; }}
table {{ border-collapse: collapse; margin: 12px 0; }}
td, th {{ border: 1px solid #ccc; padding: 4px 8px; text-align: left; vertical-align: top; }}
.plot {{ margin: 16px 0; }}
.verdict {{ font-size: 18px; font-weight: bold; margin: 12px 0; }}
pre {{ background: #f4f4f4; padding: 8px; }}
</style></head>
<body>
<h1>{html.escape(title)}</h1>
{summary_html}
{body}
</body></html>
"""


def summary_table(named_rows, failed):
    head = "<tr><th></th>" + "".join(f"<th>{html.escape(n)}</th>" for n, _ in named_rows) + "</tr>"
    lines = []

    def row(label, fn):
        lines.append(
            f"<tr><th>{html.escape(label)}</th>"
            + "".join(f"<td>{html.escape(fn(rows))}</td>" for _, rows in named_rows)
            + "</tr>"
        )

    row("matches", lambda rows: str(len(rows)))
    row("victories", lambda rows: f"{sum(r['victory'] for r in rows.values())} "
        f"({100 * sum(r['victory'] for r in rows.values()) / max(len(rows), 1):.1f} %)")
    row("cut at the frame cap (not won)", lambda rows: str(sum(r["cut"] for r in rows.values())))
    row("wave reached, median", lambda rows: fmt(median([r["wave"] for r in rows.values()])))
    row("score, median", lambda rows: fmt(median([r["score"] for r in rows.values()])))
    row("frames per match, median", lambda rows: fmt(median([r["frames"] for r in rows.values()])))
    text = f"<table>{head}{''.join(lines)}</table>"
    if failed:
        text += f"<p>Seeds no host finished: {html.escape(', '.join(map(str, failed)))}</p>"
    return text


def cmd_report(args):
    rows, failed = read_rows(args.csv)
    named = [(args.name or args.csv, rows)]
    with open(args.output, "w") as f:
        f.write(page(f"Auto-player sweep: {len(rows)} matches", summary_table(named, failed),
                     plots(named)))
    return 0


# ---- comparison ------------------------------------------------------------------------------


WORSE = {"victories": "fewer victories", "wave reached": "lower waves reached",
         "score": "lower scores"}
BETTER = {"victories": "more victories", "wave reached": "higher waves reached",
          "score": "higher scores"}


def compare(old, new):
    """The seed-paired comparison: a list of (measure, text, p or None, direction) and the
    verdict line."""
    seeds = sorted(set(old) & set(new))
    pairs = [(old[s], new[s]) for s in seeds]
    lines = []
    old_wins = sum(o["victory"] for o, _ in pairs)
    new_wins = sum(n["victory"] for _, n in pairs)
    old_only = sum(o["victory"] and not n["victory"] for o, n in pairs)
    new_only = sum(n["victory"] and not o["victory"] for o, n in pairs)
    p, how = mcnemar(old_only, new_only)
    n = max(len(pairs), 1)
    lines.append(("victories",
                  f"OLD {old_wins} ({100 * old_wins / n:.1f} %), NEW {new_wins} "
                  f"({100 * new_wins / n:.1f} %); won by OLD only {old_only}, by NEW only "
                  f"{new_only}; McNemar ({how}) p = {p:.3g}",
                  p, (new_wins > old_wins) - (new_wins < old_wins)))
    for key, label in (("wave", "wave reached"), ("score", "score"), ("frames", "frames per match")):
        diffs = [nr[key] - o[key] for o, nr in pairs]
        p, nonzero, how = signed_rank(diffs)
        est, low, high = hodges_lehmann(diffs)
        lines.append((label,
                      f"median OLD {fmt(median([o[key] for o, _ in pairs]))}, NEW "
                      f"{fmt(median([nr[key] for _, nr in pairs]))}; NEW - OLD (Hodges-Lehmann) "
                      f"{fmt(est)}, 95 % CI {fmt(low)} to {fmt(high)}; Wilcoxon signed-rank "
                      f"({how}, {nonzero} non-zero pairs) p = {p:.3g}",
                      p, (est > 0) - (est < 0)))
    # Victories, waves and scores decide; frames per match only describe the change.
    deciding = lines[:3]
    threshold = ALPHA / len(deciding)
    moved = [(label, d) for label, _, p, d in deciding if p < threshold and d != 0]
    if not moved:
        verdict = (f"no detectable difference (no victory, wave or score test below "
                   f"p = {threshold:.3g}, Bonferroni over 3 at {ALPHA})")
    elif all(d < 0 for _, d in moved):
        verdict = ("the game got harder with NEW: " + ", ".join(WORSE[l] for l, _ in moved)
                   + f" (p < {threshold:.3g}, Bonferroni over 3 at {ALPHA})")
    elif all(d > 0 for _, d in moved):
        verdict = ("the game got easier with NEW: " + ", ".join(BETTER[l] for l, _ in moved)
                   + f" (p < {threshold:.3g}, Bonferroni over 3 at {ALPHA})")
    else:
        verdict = "the game moved both ways with NEW: " + ", ".join(
            (BETTER if d > 0 else WORSE)[l] for l, d in moved)
    return seeds, lines, verdict


def cmd_compare(args):
    old, old_failed = read_rows(args.old)
    new, new_failed = read_rows(args.new)
    seeds, lines, verdict = compare(old, new)
    out = [f"{'paired matches':<18} {len(seeds)}"]
    unpaired = len(set(old) ^ set(new)) + len(old_failed) + len(new_failed)
    if unpaired:
        out.append(f"{'left unpaired':<18} {unpaired} (a seed failed or is missing in one sweep)")
    for label, text, _, _ in lines:
        out.append(f"{label:<18} {text}")
    out.append(f"verdict: {verdict}")
    print("\n".join(out))
    if args.output:
        paired_old = {s: old[s] for s in seeds}
        paired_new = {s: new[s] for s in seeds}
        named = [(f"OLD: {args.old_name or args.old}", paired_old),
                 (f"NEW: {args.new_name or args.new}", paired_new)]
        table = "<table>" + "".join(
            f"<tr><th>{html.escape(l)}</th><td>{html.escape(t)}</td></tr>" for l, t, _, _ in lines
        ) + "</table>"
        summary = (f'<p class="verdict">{html.escape(verdict)}</p>{table}'
                   f"{summary_table(named, sorted(set(old_failed) | set(new_failed)))}")
        with open(args.output, "w") as f:
            f.write(page(f"Build against build: {len(seeds)} seed-paired matches", summary,
                         plots(named)))
    return 0 if seeds else 1


# ---- tiers -----------------------------------------------------------------------------------


def tiers_svg(title, points, width=640, height=300):
    """Victory shares by tier with 95 % bars: `points` is [(tier, share, low, high)]."""
    left, right, top, bottom = 56, 16, 46, 44
    pw, ph = width - left - right, height - top - bottom
    slot = pw / max(len(points), 1)
    colour = "#b8860b"
    out = [svg_head(width, height, title)]
    out += axes(left, top, pw, ph, 1.0, 0.2, "victories", percent=True)
    coords = []
    for i, (tier, share, low, high) in enumerate(points):
        x = left + slot * (i + 0.5)
        y, y_low, y_high = (top + ph * (1 - v) for v in (share, low, high))
        coords.append(f"{x:.1f},{y:.1f}")
        out.append(
            f'<line x1="{x:.1f}" x2="{x:.1f}" y1="{y_low:.1f}" y2="{y_high:.1f}" stroke="{colour}" '
            f'stroke-width="1.5"/><circle cx="{x:.1f}" cy="{y:.1f}" r="3.5" fill="{colour}">'
            f"<title>tier {tier}: {100 * share:.1f} % (95 % {100 * low:.1f} to {100 * high:.1f})"
            f"</title></circle>"
            f'<text x="{x:.1f}" y="{top + ph + 16}" text-anchor="middle">{tier}</text>'
        )
    out.append(f'<polyline points="{" ".join(coords)}" fill="none" stroke="{colour}" stroke-opacity="0.5"/>')
    out.append(f'<text x="{left + pw / 2:.1f}" y="{height - 6}" text-anchor="middle">tier</text>')
    out.append("</svg>")
    return "\n".join(out)


def cmd_tiers(args):
    """One sweep per tier, in order: the victories with Wilson intervals, and each tier against
    the one below it, seed by seed."""
    sweeps = [read_rows(path) for path in args.csvs]
    out = [f"{'tier':<5} {'matches':>7} {'victories':>9} {'share':>7}  {'95 % Wilson':<15} "
           f"{'median wave':>11}"]
    points = []
    for tier, (rows, _) in enumerate(sweeps):
        n = len(rows)
        wins = sum(r["victory"] for r in rows.values())
        low, high = wilson(wins, n)
        share = wins / n if n else 0.0
        points.append((tier, share, low, high))
        out.append(f"{tier:<5} {n:>7} {wins:>9} {100 * share:>6.1f}%  "
                   f"{100 * low:>5.1f} to {100 * high:>5.1f}  "
                   f"{fmt(median([r['wave'] for r in rows.values()])):>11}")
    steps = []
    for tier in range(1, len(sweeps)):
        _, _, verdict = compare(sweeps[tier - 1][0], sweeps[tier][0])
        steps.append((tier, verdict.replace("NEW", f"tier {tier}")))
        out.append(f"tier {tier - 1} -> {tier}: {steps[-1][1]}")
    print("\n".join(out))
    if args.output:
        table = "<pre>" + html.escape("\n".join(out)) + "</pre>"
        with open(args.output, "w") as f:
            f.write(page("Danger tiers: the auto-player tier by tier", table,
                         [tiers_svg("Victories by tier (95 % Wilson intervals)", points)]))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    r = sub.add_parser("report")
    r.add_argument("csv")
    r.add_argument("-o", "--output", required=True)
    r.add_argument("--name")
    c = sub.add_parser("compare")
    c.add_argument("old")
    c.add_argument("new")
    c.add_argument("-o", "--output")
    c.add_argument("--old-name")
    c.add_argument("--new-name")
    t = sub.add_parser("tiers")
    t.add_argument("csvs", nargs="+")
    t.add_argument("-o", "--output")
    args = parser.parse_args()
    if args.command == "tiers":
        return cmd_tiers(args)
    return cmd_report(args) if args.command == "report" else cmd_compare(args)


if __name__ == "__main__":
    sys.exit(main())
