#!/usr/bin/env python3
"""Draws Morvelo's pictures (our own art) and writes them beside this
script: the two monochrome footprints the about box walks across itself
(leftfeet.bmp 40 x 37, rightfeet.bmp 39 x 40) and the program icon
(morvelo.ico, 32 x 32). Run it again after changing a picture; the files
are kept in the tree."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def inside_foot(u, v, mirrored):
    """Whether (u, v) lies on the print of a right foot (left when mirrored)
    drawn upright in a 1 x 1.6 box: u across (-0.5 .. 0.5), v up (0 .. 1.6)."""
    if mirrored:
        u = -u
    # Heel and ball: two ellipses joined by a narrower waist on the outer side.
    heel = (u / 0.27) ** 2 + ((v - 0.28) / 0.28) ** 2 <= 1
    ball = ((u + 0.02) / 0.36) ** 2 + ((v - 0.98) / 0.27) ** 2 <= 1
    waist = 0.28 <= v <= 0.98 and -0.06 - 0.10 * (v - 0.28) <= u <= 0.25 + 0.04 * (v - 0.28)
    if heel or ball or waist:
        return True
    # Toes: the big toe on the inner side, smaller ones falling away outward.
    toes = [(-0.21, 1.49, 0.12), (0.01, 1.50, 0.075), (0.15, 1.45, 0.065), (0.26, 1.37, 0.058), (0.34, 1.27, 0.05)]
    return any((u - x) ** 2 + (v - y) ** 2 <= r * r for x, y, r in toes)


def footprint(width, height, mirrored, angle):
    """The print turned `angle` degrees clockwise from upright, centred in
    the picture: rows of booleans, top row first, True where it is dark."""
    a = math.radians(angle)
    scale = min(width, height) / 1.8
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            # Picture coordinates around the centre, y up; turned back to upright.
            px, py = (x + 0.5 - width / 2) / scale, (height / 2 - y - 0.5) / scale
            u = px * math.cos(a) - py * math.sin(a)
            v = px * math.sin(a) + py * math.cos(a) + 0.82
            row.append(inside_foot(u, v, mirrored))
        rows.append(row)
    return rows


def write_mono_bmp(name, rows):
    """A 1-bit BMP: palette black, white; dark pixels black."""
    h, w = len(rows), len(rows[0])
    stride = (w + 31) // 32 * 4
    bits = b''
    for row in reversed(rows):
        line = bytearray(stride)
        for x, dark in enumerate(row):
            if not dark:
                line[x // 8] |= 0x80 >> (x % 8)
        bits += bytes(line)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 1, 0, len(bits), 2835, 2835, 2, 2)
    data = header + palette + bits
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + len(data), 0, 0, 14 + 40 + len(palette)) + data)


def write_ico(name, img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) // 4 * 4
    xor = b''.join(bytes(sum(([b, g, r] for r, g, b in row), [])) + b'\0' * (stride - w * 3) for row in reversed(img))
    andm = b'\0' * (4 * h)
    header = struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, 24, 0, len(xor) + len(andm), 0, 0, 0, 0)
    image = header + xor + andm
    entry = struct.pack('<BBBBHHII', w, h, 0, 0, 1, 24, len(image), 6 + 16)
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, 1) + entry + image)


def icon():
    """A waveform on a dark screen in a grey bevel, with the magenta play cursor."""
    face, light, shadow, screen = (192, 192, 192), (255, 255, 255), (127, 127, 127), (0, 48, 64)
    img = [[face] * 32 for _ in range(32)]
    for y in range(3, 29):
        for x in range(3, 29):
            img[y][x] = screen
    for i in range(2, 30):
        img[2][i], img[i][2] = shadow, shadow
        img[29][i], img[i][29] = light, light
    for x in range(4, 28):
        t = (x - 4) / 23
        amplitude = 10 * math.sin(math.pi * t) * (0.55 + 0.45 * math.cos(7 * math.pi * t))
        for y in range(16 - int(abs(amplitude)), 17 + int(abs(amplitude))):
            img[y][x] = light
    for y in range(4, 28):
        img[y][19] = (255, 0, 255)
    return img


def main():
    # The walk goes up and to the right: both prints point that way.
    write_mono_bmp('leftfeet.bmp', footprint(40, 37, True, 45))
    write_mono_bmp('rightfeet.bmp', footprint(39, 40, False, 45))
    write_ico('morvelo.ico', icon())


if __name__ == '__main__':
    main()
