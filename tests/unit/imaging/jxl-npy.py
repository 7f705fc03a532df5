#!/usr/bin/env python3
"""jxl-npy.py IN.npy OUT.ppm: djxl's floating-point picture (the only output of libjxl-tools 0.7 that
keeps alpha deeper than its colour: its PNG writer refuses such files) as 8-bit PPM, straight alpha
composited over black and rounded once."""
import ast
import struct
import sys

data = open(sys.argv[1], 'rb').read()
header_size = struct.unpack('<H', data[8:10])[0]
header = ast.literal_eval(data[10:10 + header_size].decode())
_, height, width, channels = header['shape']
values = struct.unpack('<%df' % (height * width * channels), data[10 + header_size:10 + header_size + 4 * height * width * channels])
clamp = lambda v: min(1.0, max(0.0, v))
out = bytearray()
for i in range(height * width):
    pixel = values[i * channels:(i + 1) * channels]
    alpha = clamp(pixel[3]) if channels == 4 else 1.0
    out += bytes(int(round(clamp(pixel[c]) * alpha * 255)) for c in range(3))
open(sys.argv[2], 'wb').write(b'P6\n%d %d\n255\n' % (width, height) + out)
