#!/usr/bin/env python3
"""png-cicp.py IN OUT P,T,M,F: IN with a cICP chunk (coded primaries, transfer, matrix and full-range
flag) put before its first IDAT, as the third edition of the PNG standard places it."""
import struct
import sys
import zlib

source, target, values = sys.argv[1], sys.argv[2], bytes(int(v) for v in sys.argv[3].split(','))
data = open(source, 'rb').read()
chunk = struct.pack('>I', 4) + b'cICP' + values + struct.pack('>I', zlib.crc32(b'cICP' + values))
at = data.index(b'IDAT') - 4
open(target, 'wb').write(data[:at] + chunk + data[at:])
