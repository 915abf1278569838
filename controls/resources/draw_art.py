#!/usr/bin/env python3
"""Draws the library's toolbox bitmaps, drag cursors and icon (our own
pixel art) and writes them as .bmp, .cur and .ico files beside this script.
Run it again after changing a picture; the files are kept in the tree."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

FACE, LIGHT, SHADOW, BLACK = (192, 192, 192), (255, 255, 255), (127, 127, 127), (0, 0, 0)
ORANGE, YELLOW, RED = (255, 127, 0), (255, 192, 0), (224, 0, 0)


def canvas(w, h, colour=FACE):
    return [[colour] * w for _ in range(h)]


def rect(img, l, t, r, b, colour):
    for y in range(t, b):
        for x in range(l, r):
            img[y][x] = colour


def bevel(img, l, t, r, b, upper, lower):
    for x in range(l, r):
        img[t][x] = upper
        img[b - 1][x] = lower
    for y in range(t, b):
        img[y][l] = upper
        img[y][r - 1] = lower
    img[b - 1][l] = upper


def glyphs(img, x, y, rows, colour):
    for j, row in enumerate(rows):
        for i, c in enumerate(row):
            if c == '#':
                img[y + j][x + i] = colour


def write_bmp(name, img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) // 4 * 4
    bits = b''.join(bytes(sum(([b, g, r] for r, g, b in row), [])) + b'\0' * (stride - w * 3) for row in reversed(img))
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    data = header + bits
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + len(data), 0, 0, 54) + data)


def mask_rows(rows, on):
    out = b''
    for row in rows:
        bits = 0
        for i, c in enumerate(row.ljust(32)):
            if on(c):
                bits |= 1 << (31 - i)
        out += struct.pack('>I', bits)
    return out


def write_cur(name, rows, hot):
    """32 x 32 monochrome: '#' black, 'o' white, anything else transparent."""
    rows = [r.ljust(32) for r in rows] + [' ' * 32] * (32 - len(rows))
    xor = mask_rows(reversed(rows), lambda c: c == 'o')
    andm = mask_rows(reversed(rows), lambda c: c not in '#o')
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    image = header + bytes([0, 0, 0, 0, 255, 255, 255, 0]) + xor + andm
    entry = struct.pack('<BBBBHHII', 32, 32, 2, 0, hot[0], hot[1], len(image), 6 + 16)
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(struct.pack('<HHH', 0, 2, 1) + entry + image)


def write_ico(name, img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) // 4 * 4
    xor = b''.join(bytes(sum(([b, g, r] for r, g, b in row), [])) + b'\0' * (stride - w * 3) for row in reversed(img))
    andm = b'\0' * (4 * h)  # opaque everywhere
    header = struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, 24, 0, len(xor) + len(andm), 0, 0, 0, 0)
    image = header + xor + andm
    entry = struct.pack('<BBBBHHII', w, h, 0, 0, 1, 24, len(image), 6 + 16)
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, 1) + entry + image)


def button_bitmap():
    img = canvas(24, 24, LIGHT)
    rect(img, 1, 5, 23, 19, FACE)
    bevel(img, 1, 5, 23, 19, LIGHT, SHADOW)
    bevel(img, 0, 4, 24, 20, BLACK, BLACK)
    for j in range(2, 5):
        for x in range(22 - 5 + j, 22):
            img[5 + j][x] = ORANGE if (x + j) % 2 else YELLOW
    glyphs(img, 6, 9, ['##  #  ##', '# # # #  ', '##  # # #', '# # # #  ', '##  #  ##'], BLACK)
    return img


def text_bitmap():
    img = canvas(24, 24, LIGHT)
    a = [' ### ', '#   #', '#   #', '#####', '#   #', '#   #', '#   #']
    b = ['#### ', '#   #', '#### ', '#   #', '#   #', '#### ', '     ']
    glyphs(img, 5, 8, a, SHADOW)
    glyphs(img, 12, 8, b, SHADOW)
    glyphs(img, 4, 7, a, BLACK)
    glyphs(img, 11, 7, b, BLACK)
    return img


def numedit_bitmap():
    img = canvas(24, 24, LIGHT)
    rect(img, 1, 6, 23, 18, FACE)
    bevel(img, 1, 6, 23, 18, SHADOW, LIGHT)
    one = [' # ', '## ', ' # ', ' # ', '###']
    two = ['## ', '  #', ' # ', '#  ', '###']
    glyphs(img, 4, 9, one, BLACK)
    glyphs(img, 8, 9, two, BLACK)
    glyphs(img, 16, 8, ['  #  ', ' ### ', '#####'], RED)
    glyphs(img, 16, 13, ['#####', ' ### ', '  #  '], RED)
    return img


def deco_bitmap():
    img = canvas(24, 24, LIGHT)
    stops = [(224, 0, 0), (224, 224, 0), (0, 224, 0), (0, 224, 224), (0, 0, 224), (224, 0, 224)]
    for x in range(2, 22):
        t = (x - 2) / 19 * (len(stops) - 1)
        i = min(int(t), len(stops) - 2)
        f = t - i
        c = tuple(int(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f) for k in range(3))
        for y in range(9, 15):
            img[y][x] = c
    bevel(img, 1, 8, 23, 16, SHADOW, LIGHT)
    return img


ARROW = [
    '#',
    '##',
    '#o#',
    '#oo#',
    '#ooo#',
    '#oooo#',
    '#ooooo#',
    '#oooooo#',
    '#ooooooo#',
    '#oooo#####',
    '#oo#o#',
    '#o# #o#',
    '##  #o#',
    '     #o#',
    '     ##',
]


def cursor(glyph):
    rows = [r.ljust(32) for r in ARROW] + [''] * 2
    for line in glyph:
        rows.append('          ' + line)
    return rows


def main():
    write_bmp('velbut.bmp', button_bitmap())
    write_bmp('veltext.bmp', text_bitmap())
    write_bmp('velnumedit.bmp', numedit_bitmap())
    write_bmp('veldeco.bmp', deco_bitmap())
    write_cur('velbut.cur', cursor(['##########', '#oooooooo#', '#oo####oo#', '#oooooooo#', '##########']), (0, 0))
    write_cur('veltext.cur', cursor(['  ###  ####', ' #ooo# #ooo#', ' #o#o# #o#o#', ' #ooo# #oo#', ' #o#o# #ooo#']),
              (0, 0))
    write_cur('velnumedit.cur', cursor(['    #', '   #o#', '  #ooo#', '   #o#', '  #ooo#', '   #o#', '    #']), (0, 0))
    write_cur('veldeco.cur', cursor(['############', '#oooooooooo#', '#o#o#o#o#oo#', '############']), (0, 0))
    icon = canvas(32, 32, FACE)
    bevel(icon, 2, 2, 30, 30, LIGHT, SHADOW)
    rect(icon, 6, 10, 26, 24, (224, 192, 0))
    rect(icon, 6, 8, 14, 10, (224, 192, 0))
    bevel(icon, 6, 10, 26, 24, (255, 240, 128), (160, 112, 0))
    write_ico('open.ico', icon)


if __name__ == '__main__':
    main()
