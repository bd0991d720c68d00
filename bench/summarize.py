#!/usr/bin/env python3
"""Reads the raw lines that bench/run wrote and prints the six figures: for each, ours, the
peer's or the limit, and the median (min, max) of the per-round ratios against its target.
Also plots figure 1 per DPI (per-round times) as press-<dpi>dpi.png with gnuplot."""
import json
import pathlib
import statistics
import subprocess
import sys

results = pathlib.Path(sys.argv[1])
plot_dir = pathlib.Path(sys.argv[2])

# Width x height x 4 of the sixteen decoded pictures.
DECODED_BYTES = (11 * 400 * 300 + 600 * 409 + 456 * 523 + 301 * 400 + 431 * 616) * 4


def rows(name):
    """round -> {field: value} from lines 'round=R key=value ...', runs that went well only."""
    out = {}
    path = results / f"{name}.txt"
    if not path.exists():
        return out
    for line in path.read_text().splitlines():
        fields = dict(part.split("=", 1) for part in line.split() if "=" in part)
        if fields.get("status", "ok") != "ok":
            continue
        out[int(fields["round"])] = fields
    return out


def spread(values):
    return statistics.median(values), min(values), max(values)


def fmt(values, digits=3):
    med, lo, hi = spread(values)
    return f"{med:.{digits}f} ({lo:.{digits}f}..{hi:.{digits}f})"


lines = []
table = ["| Figure | DPI | Ours | Peer / limit | Ratio, median (min..max) | Target | Met |",
         "|---|---|---|---|---|---|---|"]


def report(figure, dpi, ours, theirs, ratios, target, unit="ms", ours_digits=1):
    med = statistics.median(ratios)
    met = "met" if med <= target else "NOT met"
    o = statistics.median(ours)
    t = statistics.median(theirs)
    lines.append(f"{figure:<34} {dpi:>4}  ours {o:9.{ours_digits}f} {unit}  "
                 f"other {t:9.{ours_digits}f} {unit}  ratio {fmt(ratios)}  target <= {target}  {met}")
    table.append(f"| {figure} | {dpi} | {o:.{ours_digits}f} {unit} | {t:.{ours_digits}f} {unit} | "
                 f"{fmt(ratios)} | <= {target} | {met} |")


for dpi in ("96", "120"):
    ours = rows(f"ours-{dpi}")
    feh15 = rows(f"feh15-{dpi}")
    feh1 = rows(f"feh1-{dpi}")
    base = rows(f"base-{dpi}")
    limit = rows(f"limit-{dpi}")
    press = {r: float(v["trig_to_nth_paint_ms"]) for r, v in ours.items()}
    start = {r: float(v["first_paint_ms"]) for r, v in ours.items()}
    rss = {r: float(v["maxrss_kb"]) * 1024 for r, v in ours.items()}
    f15 = {r: float(v["trig_to_nth_paint_ms"]) for r, v in feh15.items()}
    f1 = {r: float(v["first_paint_ms"]) for r, v in feh1.items()}
    brss = {r: float(v["maxrss_kb"]) * 1024 for r, v in base.items()}
    lim = {r: float(v["limit_ms"]) for r, v in limit.items()}

    def paired(a, b):
        common = sorted(set(a) & set(b))
        return common, [a[r] for r in common], [b[r] for r in common]

    rs, a, b = paired(press, f15)
    report("1 press -> 15th painted vs feh", dpi, a, b, [x / y for x, y in zip(a, b)], 0.7)
    results.joinpath(f"press-{dpi}.dat").write_text(
        "".join(f"{r} {x} {y}\n" for r, x, y in zip(rs, a, b)))
    rs, a, b = paired(press, lim)
    report("2 press vs decoding limit", dpi, a, b, [x / y for x, y in zip(a, b)], 1.8)
    rs, a, b = paired(start, f1)
    report("3 start -> Frm1 painted vs feh", dpi, a, b, [x / y for x, y in zip(a, b)], 1.3)
    rs, a, b = paired(rss, brss)
    # As a ratio: (ours - baseline) / decoded bytes, target 1.25.
    mem_ratios = [(x - y) / DECODED_BYTES for x, y in zip(a, b)]
    report("4 peak RSS, 16 windows vs baseline", dpi, [x / 2**20 for x in a],
           [y / 2**20 for y in b], mem_ratios, 1.25, unit="MiB")
    lines.append(f"{'':34} {'':>4}  (ours - baseline) / decoded bytes; decoded bytes "
                 f"{DECODED_BYTES} = {DECODED_BYTES / 2**20:.2f} MiB; target: ours <= "
                 f"{(statistics.median(b) + 1.25 * DECODED_BYTES) / 2**20:.2f} MiB")

    gnuplot = f"""
set terminal pngcairo size 800,450
set output '{plot_dir}/press-{dpi}dpi.png'
set title 'Press of "Все" to 15th window painted vs feh --multiwindow, {dpi} dpi (Xvfb + openbox)'
set xlabel 'round'
set ylabel 'ms'
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set yrange [0:*]
set key top left
plot '{results}/press-{dpi}.dat' using 2:xtic(1) title 'rossiya: press -> 15th painted', \\
     '' using 3 title 'feh: start -> 15th painted'
"""
    subprocess.run(["gnuplot"], input=gnuplot, text=True, check=True)

# 5: Google Benchmark repetitions, paired by repetition index.
decode = json.loads((results / "decode.json").read_text())
times = {}
for bench in decode["benchmarks"]:
    if bench.get("run_type") != "iteration":
        continue
    times.setdefault(bench["run_name"], []).append(bench["real_time"])
ours5, plain5 = times["BM_DecodePicture"], times["BM_PlainTurboJpeg"]
report("5 DecodePicture vs plain TurboJPEG", "-", ours5, plain5,
       [x / y for x, y in zip(ours5, plain5)], 1.05, ours_digits=2)
if "BM_PlainTurboJpegFreshHandle" in times:
    lines.append(f"{'':34} {'':>4}  plain loop with a fresh handle per picture: "
                 f"{statistics.median(times['BM_PlainTurboJpegFreshHandle']):.2f} ms")

# 6: growth, per round: per-window time at 256 over that at 16.
for dpi in ("96", "120"):
    per = {}
    for line in (results / f"growth-{dpi}.txt").read_text().splitlines():
        fields = dict(part.split("=", 1) for part in line.split())
        per.setdefault(int(fields["n"]), {})[int(fields["round"])] = float(
            fields["per_window_ms"])
    rs = sorted(set(per[16]) & set(per[256]))
    a = [per[256][r] for r in rs]
    b = [per[16][r] for r in rs]
    report("6 per window at 256 vs at 16", dpi, a, b, [x / y for x, y in zip(a, b)], 1.2,
           ours_digits=3)
    lines.append(f"{'':34} {'':>4}  per window at 64: {statistics.median(per[64].values()):.3f} ms")

print("\n".join(lines))
print()
print("\n".join(table))
