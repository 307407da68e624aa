#!/usr/bin/env python3
"""Draws the logger's own pictures and alarm sounds.

Run from this folder; it rewrites logo.png, sensor_head.png, warning.png,
tcp_overview.png and tcp_icon.png (the Modbus TCP setup window's picture and
icon), 688dv4.wav (main alarm) and 625ppalm.wav (pre-alarm), and the two
pictures of the About and software info windows, about_sensor_head.png and
about_logo.png. Only the standard library is used, so the files can be made
anew on any machine.
"""
import math
import struct
import wave
import zlib


def write_png(path, w, h, pixel):
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            row += bytes(pixel(x, y))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def inside_polygon(px, py, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def supersampled(w, h, shade, n=3):
    """Antialiased pixel function from a shade(x, y) -> rgba at sub-pixel points."""
    def pixel(x, y):
        acc = [0, 0, 0, 0]
        for sy in range(n):
            for sx in range(n):
                c = shade(x + (sx + 0.5) / n, y + (sy + 0.5) / n)
                for k in range(4):
                    acc[k] += c[k]
        return [min(255, int(round(a / (n * n)))) for a in acc]
    return pixel


def warning(x, y):
    # red triangle with a white rim and a black exclamation mark, 40 x 33
    outer = [(20, 1), (39, 32), (1, 32)]
    inner = [(20, 6), (35, 30), (5, 30)]
    if not inside_polygon(x, y, outer):
        return (0, 0, 0, 0)
    if not inside_polygon(x, y, inner):
        return (200, 0, 0, 255)
    if 18.5 <= x <= 21.5 and 12 <= y <= 23:
        return (0, 0, 0, 255)
    if (x - 20) ** 2 + (y - 26.5) ** 2 <= 2.2 ** 2:
        return (0, 0, 0, 255)
    return (255, 40, 30, 255)


def sensor_head(x, y):
    # a sensor head seen from the side: flange, body, measuring gap, 64 x 64
    if 8 <= x <= 56 and 6 <= y <= 14:
        return (90, 90, 100, 255)            # flange
    if 18 <= x <= 46 and 14 <= y <= 40:
        shade = 150 + int(60 * math.sin((x - 18) / 28 * math.pi))
        return (shade, shade, shade + 10, 255)  # body
    if 18 <= x <= 46 and 40 < y <= 46:
        return (40, 40, 50, 255)              # gap
    if 22 <= x <= 42 and 46 < y <= 58:
        return (120, 120, 130, 255)           # optics
    if (x - 32) ** 2 + (y - 43) ** 2 <= 2.5 ** 2:
        return (255, 60, 40, 255)
    return (0, 0, 0, 0)


def logo(x, y):
    # an engine block with an oil-mist cloud above it, 300 x 247
    bg = (255, 255, 255, 255)
    if 40 <= x <= 260 and 130 <= y <= 215:
        return (50, 70, 110, 255)             # block
    if 60 <= x <= 240 and 100 <= y < 130:
        for cx in (80, 125, 170, 215):
            if abs(x - cx) <= 14:
                return (70, 95, 140, 255)     # cylinders
        return bg
    if 30 <= x <= 270 and 215 < y <= 230:
        return (30, 40, 60, 255)              # base
    for cx, cy, r in ((110, 60, 34), (150, 45, 40), (195, 62, 30), (135, 80, 26), (175, 82, 24)):
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            d = math.hypot(x - cx, y - cy) / r
            g = int(200 + 40 * d)
            return (g, g, min(255, g + 15), 255)
    return bg


def near_segment(px, py, x0, y0, x1, y1, half_width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= half_width


def tcp_overview(x, y):
    # The installation the Modbus export serves, 380 x 389: oil-mist sensors
    # on an engine, their cables to the Evaluator, its serial line to the
    # logger computer, and the network on to a data server.
    ink = (40, 50, 70, 255)
    # data server, top right: a tower with drive slots and a green lamp
    if 270 <= x <= 350 and 20 <= y <= 150:
        if 280 <= x <= 340 and any(32 + 16 * k <= y <= 40 + 16 * k for k in range(5)):
            return (90, 100, 120, 255)
        if (x - 330) ** 2 + (y - 138) ** 2 <= 16:
            return (30, 200, 60, 255)
        return (170, 180, 195, 255)
    # network from the computer to the server: a dashed blue line round the right
    network = ((316, 205, 362, 205), (362, 205, 362, 85), (362, 85, 351, 85))
    if any(near_segment(x, y, *seg, 2.2) for seg in network) and int((x + y) / 8) % 2 == 0:
        return (30, 90, 210, 255)
    # logger computer, right middle: monitor with a chart, stand, keyboard
    if 185 <= x <= 315 and 160 <= y <= 250:
        if 193 <= x <= 307 and 168 <= y <= 240:
            trace = 205 - 22 * math.sin((x - 193) / 14.0) - 0.12 * (x - 193)
            if abs(y - trace) <= 1.6:
                return (220, 40, 40, 255)
            if abs(y - (222 - 10 * math.cos((x - 193) / 9.0))) <= 1.4:
                return (30, 150, 60, 255)
            return (235, 245, 255, 255)
        return ink
    if 240 <= x <= 260 and 250 < y <= 268:
        return ink
    if 200 <= x <= 300 and 268 < y <= 274:
        return ink
    if 185 <= x <= 315 and 282 <= y <= 296:
        return (120, 125, 135, 255)
    # serial line from the Evaluator to the computer
    if near_segment(x, y, 120, 205, 185, 205, 1.8):
        return ink
    # Evaluator, left middle: cabinet with a display and three lamps
    if 40 <= x <= 120 and 165 <= y <= 250:
        if 52 <= x <= 108 and 177 <= y <= 200:
            return (40, 80, 60, 255)
        for cx, colour in ((60, (30, 200, 60, 255)), (80, (240, 200, 0, 255)), (100, (220, 30, 30, 255))):
            if (x - cx) ** 2 + (y - 225) ** 2 <= 30:
                return colour
        return (150, 160, 180, 255)
    # engine block at the bottom with four sensor heads on it
    if 20 <= x <= 240 and 330 <= y <= 380:
        return (60, 80, 115, 255)
    for k in range(4):
        sx = 45 + 55 * k
        if sx - 9 <= x <= sx + 9 and 306 <= y < 330:
            if (x - sx) ** 2 + (y - 318) ** 2 <= 9:
                return (230, 50, 30, 255)
            return (120, 120, 130, 255)
        # sensor cables up to the Evaluator
        if near_segment(x, y, sx, 306, 50 + 10 * k, 250, 1.4):
            return (80, 80, 80, 255)
    return (255, 255, 255, 255)


def tcp_icon(x, y):
    # two computers joined by a line, 32 x 32
    if 2 <= x <= 13 and 4 <= y <= 13 or 18 <= x <= 29 and 18 <= y <= 27:
        inner = 4 <= x <= 11 and 6 <= y <= 11 or 20 <= x <= 27 and 20 <= y <= 25
        return (235, 245, 255, 255) if inner else (40, 50, 70, 255)
    if near_segment(x, y, 8, 13, 8, 22, 1.2) or near_segment(x, y, 8, 22, 18, 22, 1.2):
        return (30, 90, 210, 255)
    return (0, 0, 0, 0)


def about_sensor_head(x, y):
    # the sensor head standing upright: cable gland, housing, flange, probe; 48 x 120
    if 20 <= x <= 28 and 2 <= y <= 14:
        return (40, 40, 45, 255)                  # cable
    if 15 <= x <= 33 and 14 < y <= 24:
        return (110, 110, 120, 255)               # gland
    if 12 <= x <= 36 and 34 <= y <= 44:
        return (200, 30, 30, 255)                 # name plate
    if 6 <= x <= 42 and 24 < y <= 70:
        shade = 140 + int(70 * math.sin((x - 6) / 36 * math.pi))
        return (shade, shade, shade + 12, 255)    # housing
    if 2 <= x <= 46 and 70 < y <= 78:
        return (80, 80, 92, 255)                  # flange
    if 14 <= x <= 34 and 78 < y <= 112:
        if 86 <= y <= 96:
            return (30, 30, 40, 255)              # measuring gap
        return (125, 125, 135, 255)               # probe
    return (0, 0, 0, 0)


def about_logo(x, y):
    # a small mark: the engine block under its oil-mist cloud, beside three
    # bars of a gauge; 132 x 60
    bg = (255, 255, 255, 255)
    if 8 <= x <= 60 and 34 <= y <= 54:
        return (50, 70, 110, 255)                 # block
    if 14 <= x <= 54 and 26 <= y < 34 and int(x - 14) % 10 < 6:
        return (70, 95, 140, 255)                 # cylinders
    for cx, cy, r in ((26, 14, 9), (38, 10, 10), (49, 15, 8)):
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            return (205, 205, 220, 255)           # cloud
    for i, h in enumerate((20, 32, 44)):
        left = 76 + i * 18
        if left <= x <= left + 12 and 54 - h <= y <= 54:
            return (192, 0, 0, 255)               # gauge bars
    return bg


def about_pictures():
    write_png("about_sensor_head.png", 48, 120, supersampled(48, 120, about_sensor_head))
    write_png("about_logo.png", 132, 60, supersampled(132, 60, about_logo))


def write_tone(path, freqs, seconds, rate=22050):
    frames = bytearray()
    n = int(seconds * rate)
    for i in range(n):
        t = i / rate
        f = freqs[int(t * len(freqs) / seconds) % len(freqs)]
        env = min(1.0, i / 200, (n - i) / 200)
        v = int(12000 * env * (1 if math.sin(2 * math.pi * f * t) >= 0 else -1) * 0.6)
        frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    write_png("warning.png", 40, 33, supersampled(40, 33, warning))
    write_png("sensor_head.png", 64, 64, supersampled(64, 64, sensor_head))
    write_png("logo.png", 300, 247, supersampled(300, 247, logo, n=2))
    write_png("tcp_overview.png", 380, 389, supersampled(380, 389, tcp_overview, n=2))
    write_png("tcp_icon.png", 32, 32, supersampled(32, 32, tcp_icon))
    write_tone("688dv4.wav", [880, 660, 880, 660], 0.8)   # main alarm: two-tone
    write_tone("625ppalm.wav", [523, 523], 0.5)           # pre-alarm: one tone
    about_pictures()
