"""Reads the 8-bit PNGs a browser's screenshot gives (standard library only) and compares them loosely."""
import struct
import zlib


def read_png(data):
    """Returns (width, height, rows of RGB tuples) for an 8-bit RGB or RGBA, non-interlaced PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour}, interlace {interlace})")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def block_means(image, columns=9, rows=16):
    """The mean colour of each cell of a columns x rows grid laid over the image."""
    width, height, pixels = image
    means = []
    for gy in range(rows):
        for gx in range(columns):
            x0, x1 = gx * width // columns, (gx + 1) * width // columns
            y0, y1 = gy * height // rows, (gy + 1) * height // rows
            total, count = [0, 0, 0], 0
            for y in range(y0, y1, 2):
                for x in range(x0, x1, 2):
                    p = pixels[y][x]
                    total[0] += p[0]
                    total[1] += p[1]
                    total[2] += p[2]
                    count += 1
            means.append(tuple(t / max(1, count) for t in total))
    return means


def distinct_colours(image, step=4):
    _, _, pixels = image
    return len({pixels[y][x] for y in range(0, len(pixels), step) for x in range(0, len(pixels[0]), step)})


def mean_difference(a, b):
    """Mean absolute difference of two images' grid colours, 0 (same) to 255."""
    ma, mb = block_means(a), block_means(b)
    return sum(abs(p - q) for ca, cb in zip(ma, mb) for p, q in zip(ca, cb)) / (3 * len(ma))
