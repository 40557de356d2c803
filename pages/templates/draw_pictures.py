#!/usr/bin/env python3
"""Draws the pictures of the template set (pic/ and the edition's dbm_32.png) with the project's own
shapes and a small pixel font, and writes them as PNG and GIF files. Run from any folder; the files
are written beside this script. Deterministic: the same bytes on every run."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# A 5x7 pixel font of the letters the pictures need.
FONT = {
    'B': ["1111 ", "1   1", "1   1", "1111 ", "1   1", "1   1", "1111 "],
    'R': ["1111 ", "1   1", "1   1", "1111 ", "1 1  ", "1  1 ", "1   1"],
    'A': [" 111 ", "1   1", "1   1", "11111", "1   1", "1   1", "1   1"],
    'Z': ["11111", "    1", "   1 ", "  1  ", " 1   ", "1    ", "11111"],
    'E': ["11111", "1    ", "1    ", "1111 ", "1    ", "1    ", "11111"],
    'N': ["1   1", "11  1", "1 1 1", "1  11", "1   1", "1   1", "1   1"],
    'H': ["1   1", "1   1", "1   1", "11111", "1   1", "1   1", "1   1"],
    'L': ["1    ", "1    ", "1    ", "1    ", "1    ", "1    ", "11111"],
    'D': ["1111 ", "1   1", "1   1", "1   1", "1   1", "1   1", "1111 "],
    'V': ["1   1", "1   1", "1   1", "1   1", "1   1", " 1 1 ", "  1  "],
    'T': ["11111", "  1  ", "  1  ", "  1  ", "  1  ", "  1  ", "  1  "],
    'Q': [" 111 ", "1   1", "1   1", "1   1", "1 1 1", "1  1 ", " 11 1"],
    'M': ["1   1", "11 11", "1 1 1", "1   1", "1   1", "1   1", "1   1"],
    'O': [" 111 ", "1   1", "1   1", "1   1", "1   1", "1   1", " 111 "],
    ' ': ["     "] * 7,
}


class Canvas:
    def __init__(self, width, height, color):
        self.width, self.height = width, height
        self.pixels = [[color] * width for _ in range(height)]

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y][x] = color

    def text(self, x, y, text, scale, color, advance=None):
        step = advance if advance is not None else 6 * scale
        for ch in text:
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, color)
            x += step


def png(canvas, path):
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in canvas.pixels)
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    header = struct.pack('>IIBBBBB', canvas.width, canvas.height, 8, 6, 0, 0, 0)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


def gif(canvas, path):
    """An 8-bit GIF whose LZW stream sends every pixel as a literal, with a clear code before the
    code table would widen the codes (so every code stays 9 bits)."""
    palette = []
    for row in canvas.pixels:
        for px in row:
            if px[:3] not in palette:
                palette.append(px[:3])
    assert len(palette) <= 256
    transparent = next((i for i, c in enumerate(palette) for row in canvas.pixels for px in row
                        if px[:3] == c and px[3] == 0), None)
    table = palette + [(0, 0, 0)] * (256 - len(palette))
    out = bytearray(b'GIF89a')
    out += struct.pack('<HHBBB', canvas.width, canvas.height, 0xF7, 0, 0)
    for c in table:
        out += bytes(c)
    if transparent is not None:
        out += bytes([0x21, 0xF9, 4, 1, 0, 0, transparent, 0])
    out += bytes([0x2C]) + struct.pack('<HHHHB', 0, 0, canvas.width, canvas.height, 0)
    codes = [256]
    count = 0
    for row in canvas.pixels:
        for px in row:
            if count == 254:
                codes.append(256)
                count = 0
            codes.append(palette.index(px[:3]))
            count += 1
    codes.append(257)
    bits = 0
    nbits = 0
    stream = bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            stream.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        stream.append(bits & 0xFF)
    out.append(8)
    for i in range(0, len(stream), 255):
        block = stream[i:i + 255]
        out.append(len(block))
        out += block
    out += b'\x00;'
    with open(path, 'wb') as f:
        f.write(bytes(out))


NAVY = (31, 60, 102, 255)
GOLD = (216, 154, 43, 255)
WHITE = (255, 255, 255, 255)
GREEN = (46, 139, 87, 255)
RED = (181, 43, 39, 255)
CLEAR = (255, 255, 255, 0)


def logo(word, background, accent):
    c = Canvas(160, 48, background)
    c.rect(0, 40, 160, 48, accent)
    c.rect(6, 6, 34, 34, accent)
    c.text(11, 9, 'B', 4, background)
    c.text(40, 13, word, 3, WHITE, advance=min(18, (156 - 40) // len(word)))
    return c


def box_sign(minus):
    c = Canvas(11, 11, CLEAR)
    c.rect(0, 0, 11, 11, NAVY)
    c.rect(1, 1, 10, 10, WHITE)
    c.rect(3, 5, 8, 6, NAVY)
    if not minus:
        c.rect(5, 3, 6, 8, NAVY)
    return c


def badge(letter, color):
    c = Canvas(20, 20, CLEAR)
    c.rect(2, 0, 18, 20, color)
    c.rect(0, 2, 20, 18, color)
    c.text(5, 3, letter, 2, WHITE) if letter != ' ' else None
    return c


def main():
    pic = os.path.join(HERE, 'pic')
    patrns = os.path.join(HERE, 'patrns')
    edition = os.path.join(HERE, 'edition', 'patrns')
    for folder in (pic, patrns, edition):
        os.makedirs(folder, exist_ok=True)
    zeq = logo('BRAZEN', NAVY, GOLD)
    dravent = logo('DRAVENT', (40, 70, 60, 255), GOLD)
    for folder in (pic, patrns):
        png(zeq, os.path.join(folder, 'logo_zeq.png'))
        png(dravent, os.path.join(folder, 'logo_dravent.png'))
    png(box_sign(False), os.path.join(pic, 'mnu_hpl.png'))
    png(box_sign(True), os.path.join(pic, 'mnu_hmn.png'))
    png(badge('E', RED), os.path.join(pic, 'mark_express.png'))
    png(badge('O', GREEN), os.path.join(pic, 'mark_online.png'))
    tm = Canvas(88, 31, NAVY)
    tm.rect(0, 27, 88, 31, GOLD)
    tm.text(8, 6, 'ZEQ', 3, WHITE)
    gif(tm, os.path.join(pic, 'zeq_tm2_n8.gif'))
    gif(Canvas(1, 1, CLEAR), os.path.join(pic, 'pix_blank.gif'))
    banner = Canvas(468, 60, NAVY)
    banner.rect(0, 54, 468, 60, GOLD)
    banner.text(16, 14, 'BRAZENHALL', 4, WHITE, advance=24)
    png(banner, os.path.join(pic, 'cd_ban.png'))
    folder_sign = Canvas(16, 16, CLEAR)
    folder_sign.rect(1, 3, 7, 5, GOLD)
    folder_sign.rect(1, 5, 15, 14, GOLD)
    folder_sign.rect(2, 6, 14, 13, (250, 220, 120, 255))
    png(folder_sign, os.path.join(pic, 'odb_open.png'))
    demo = Canvas(32, 32, GOLD)
    demo.rect(2, 2, 30, 30, NAVY)
    demo.text(4, 9, 'DM', 2, WHITE)
    png(demo, os.path.join(edition, 'dbm_32.png'))


if __name__ == '__main__':
    main()
