#!/usr/bin/env python3
"""Draws Morvelo's desktop icon (our own art, the same picture as the 32 x 32
program icon: a waveform on a dark screen in a grey bevel, with the magenta
play cursor) as SVG, and renders the hicolor PNG sizes from it with
rsvg-convert. The files are kept in the tree; run it again after a change."""
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
APP_ID = 'org.morvelo.Morvelo'
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def waveform_path():
    # The envelope of the program icon's wave, as one closed outline.
    top, bottom = [], []
    steps = 96
    for i in range(steps + 1):
        t = i / steps
        x = 36 + 184 * t
        amplitude = 84 * math.sin(math.pi * t) * (0.55 + 0.45 * math.cos(7 * math.pi * t))
        a = max(abs(amplitude), 3)
        top.append((x, 128 - a))
        bottom.append((x, 128 + a))
    points = top + bottom[::-1]
    return 'M' + ' L'.join(f'{x:.1f},{y:.1f}' for x, y in points) + ' Z'


def svg():
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="8" y="8" width="240" height="240" rx="20" fill="#c0c0c0"/>
  <path d="M20,236 L20,20 L236,20" fill="none" stroke="#7f7f7f" stroke-width="8"/>
  <path d="M20,236 L236,236 L236,20" fill="none" stroke="#ffffff" stroke-width="8"/>
  <rect x="26" y="26" width="204" height="204" fill="#003040"/>
  <path d="{waveform_path()}" fill="#ffffff"/>
  <rect x="152" y="34" width="9" height="188" fill="#ff00ff"/>
</svg>
'''


def main():
    scalable = os.path.join(HERE, 'icons', 'scalable', APP_ID + '.svg')
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(scalable, 'w') as f:
        f.write(svg())
    for size in SIZES:
        out = os.path.join(HERE, 'icons', f'{size}x{size}', APP_ID + '.png')
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run(['rsvg-convert', '-w', str(size), '-h', str(size), '-o', out, scalable], check=True)


if __name__ == '__main__':
    main()
