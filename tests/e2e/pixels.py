#!/usr/bin/env python3
"""Compares a screenshot of a window's client area with a decoded photograph (binary PPM files).

  pixels.py natural SHOT REF [--exclude X,Y,W,H]
      The photograph at natural size from the top-left corner: every pixel of SHOT that REF
      covers, outside the excluded rectangle, must equal REF's pixel exactly.
  pixels.py stretched SHOT REF --box X,Y,W,H --min-psnr DB
      REF is the photograph scaled to the box's W x H; the part of the box that SHOT shows must
      match it with a PSNR of at least DB.
  pixels.py colour SHOT --rect X,Y,W,H --rgb R,G,B
      Every pixel of the rectangle is exactly that colour.

Exit status 0 when the check holds, 1 when it does not (with what differs on stderr), 2 on bad
input.
"""
import argparse
import math
import sys


class Image:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        pos += 1  # the one whitespace byte before the pixels
        if fields[0] != b"P6":
            raise ValueError(f"{path}: not a binary PPM (P6) file")
        self.width, self.height, maxval = (int(v) for v in fields[1:])
        raw = data[pos:]
        if maxval > 255:  # 16-bit samples: keep the high byte
            raw = raw[0::2]
        if len(raw) < self.width * self.height * 3:
            raise ValueError(f"{path}: pixel data is short")
        self.pixels = raw
        self.path = path

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]


def rect(text):
    values = [int(v) for v in text.split(",")]
    if len(values) != 4:
        raise argparse.ArgumentTypeError(f"'{text}' is not X,Y,W,H")
    return values


def rgb(text):
    values = [int(v) for v in text.split(",")]
    if len(values) != 3:
        raise argparse.ArgumentTypeError(f"'{text}' is not R,G,B")
    return tuple(values)


def natural(args):
    shot, ref = Image(args.shot), Image(args.ref)
    ex = args.exclude or [0, 0, 0, 0]
    width, height = min(shot.width, ref.width), min(shot.height, ref.height)
    checked = differing = worst = 0
    first = None
    for y in range(height):
        for x in range(width):
            if ex[0] <= x < ex[0] + ex[2] and ex[1] <= y < ex[1] + ex[3]:
                continue
            checked += 1
            a, b = shot.rgb(x, y), ref.rgb(x, y)
            if a != b:
                differing += 1
                worst = max(worst, max(abs(p - q) for p, q in zip(a, b)))
                if first is None:
                    first = (x, y, a, b)
    if checked == 0:
        print("natural: no pixel to compare", file=sys.stderr)
        return 1
    if differing:
        x, y, a, b = first
        print(f"natural: {differing} of {checked} pixels differ (largest channel difference "
              f"{worst}); first at {x},{y}: screen {a}, photograph {b}", file=sys.stderr)
        return 1
    print(f"natural: {checked} pixels equal (region {width}x{height})")
    return 0


def stretched(args):
    shot, ref = Image(args.shot), Image(args.ref)
    bx, by, bw, bh = args.box
    if (ref.width, ref.height) != (bw, bh):
        print(f"stretched: reference is {ref.width}x{ref.height}, box is {bw}x{bh}",
              file=sys.stderr)
        return 2
    total = count = 0
    for y in range(by, min(by + bh, shot.height)):
        for x in range(bx, min(bx + bw, shot.width)):
            a, b = shot.rgb(x, y), ref.rgb(x - bx, y - by)
            total += sum((p - q) ** 2 for p, q in zip(a, b))
            count += 3
    if count == 0:
        print("stretched: the box shows no pixel", file=sys.stderr)
        return 1
    mse = total / count
    psnr = math.inf if mse == 0 else 10 * math.log10(255 * 255 / mse)
    if psnr < args.min_psnr:
        print(f"stretched: PSNR {psnr:.2f} dB is below {args.min_psnr} dB", file=sys.stderr)
        return 1
    print(f"stretched: PSNR {psnr:.2f} dB (at least {args.min_psnr})")
    return 0


def colour(args):
    shot = Image(args.shot)
    x0, y0, w, h = args.rect
    if w <= 0 or h <= 0 or x0 + w > shot.width or y0 + h > shot.height:
        print(f"colour: rectangle {args.rect} is empty or outside the "
              f"{shot.width}x{shot.height} screenshot", file=sys.stderr)
        return 1
    wrong = [(x, y, shot.rgb(x, y)) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
             if shot.rgb(x, y) != args.rgb]
    if wrong:
        x, y, seen = wrong[0]
        print(f"colour: {len(wrong)} of {w * h} pixels are not {args.rgb}; first at {x},{y}: "
              f"{seen}", file=sys.stderr)
        return 1
    print(f"colour: {w * h} pixels are {args.rgb}")
    return 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("natural")
    p.add_argument("shot")
    p.add_argument("ref")
    p.add_argument("--exclude", type=rect)
    p.set_defaults(run=natural)
    p = sub.add_parser("stretched")
    p.add_argument("shot")
    p.add_argument("ref")
    p.add_argument("--box", type=rect, required=True)
    p.add_argument("--min-psnr", type=float, required=True)
    p.set_defaults(run=stretched)
    p = sub.add_parser("colour")
    p.add_argument("shot")
    p.add_argument("--rect", type=rect, required=True)
    p.add_argument("--rgb", type=rgb, required=True)
    p.set_defaults(run=colour)
    args = parser.parse_args()
    try:
        return args.run(args)
    except (OSError, ValueError) as error:
        print(f"pixels.py: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
