#!/usr/bin/env python3
"""Adds transform properties to the primary image of a HEIF file, as cameras write them and heif-enc
cannot: heif-transform.py IN OUT irot=ANGLE imir=MODE clap=WN,WD,HN,HD,HON,HOD,VON,VOD (any of them,
in the order given, which is the order they apply in). colr=P,T,M,F adds a coded colour box (primaries,
transfer, matrix, full range), which heif-enc 1.15 does not write although it takes the values;
nclx=P,T,M,F rewrites the one the encoder wrote with values the encoders refuse to write."""
import struct
import sys


def children(data, start, end):
    at = start
    while at < end:
        size, kind = struct.unpack('>I4s', data[at:at + 8])
        yield kind.decode('latin1'), at, size
        at += size


def find(data, start, end, kind):
    return next((at, size) for k, at, size in children(data, start, end) if k == kind)


def property_box(spec):
    name, value = spec.split('=')
    numbers = [int(v) for v in value.split(',')]
    if name == 'clap':
        body = struct.pack('>8I', *[n & 0xFFFFFFFF for n in numbers])
    elif name == 'colr':
        body = b'nclx' + struct.pack('>3HB', numbers[0], numbers[1], numbers[2], numbers[3] << 7)
    else:
        body = bytes([numbers[0]])
    return struct.pack('>I4s', 8 + len(body), name.encode()) + body


def shift_iloc(data, at, delta):
    """Moves every file offset in the iloc box at `at` by `delta` (the mdat moves that far)."""
    version = data[at + 8]
    p = at + 12
    offset_size, length_size = data[p] >> 4, data[p] & 15
    base_size, index_size = data[p + 1] >> 4, data[p + 1] & 15
    p += 2
    count_size = 2 if version < 2 else 4
    count = int.from_bytes(data[p:p + count_size], 'big')
    p += count_size
    for _ in range(count):
        p += 2 if version < 2 else 4
        method = 0
        if version in (1, 2):
            method = int.from_bytes(data[p:p + 2], 'big') & 15
            p += 2
        p += 2  # data reference index
        if base_size:
            if method == 0:
                base = int.from_bytes(data[p:p + base_size], 'big')
                data[p:p + base_size] = (base + delta).to_bytes(base_size, 'big')
        extents = int.from_bytes(data[p + base_size:p + base_size + 2], 'big')
        p += base_size + 2
        for _ in range(extents):
            if version in (1, 2) and index_size:
                p += index_size
            if method == 0 and not base_size:
                offset = int.from_bytes(data[p:p + offset_size], 'big')
                data[p:p + offset_size] = (offset + delta).to_bytes(offset_size, 'big')
            p += offset_size + length_size


def rewrite_nclx(data, ipco, ipco_size, spec):
    primaries, transfer, matrix, full = (int(v) for v in spec.split('=')[1].split(','))
    at = next(at for kind, at, _ in children(data, ipco + 8, ipco + ipco_size) if kind == 'colr' and data[at + 8:at + 12] == b'nclx')
    data[at + 12:at + 19] = struct.pack('>3HB', primaries, transfer, matrix, full << 7)


def main():
    source, target, specs = sys.argv[1], sys.argv[2], sys.argv[3:]
    data = bytearray(open(source, 'rb').read())
    meta, meta_size = find(data, 0, len(data), 'meta')
    inner = meta + 12
    pitm, _ = find(data, inner, meta + meta_size, 'pitm')
    primary = int.from_bytes(data[pitm + 12:pitm + 14], 'big')
    iprp, iprp_size = find(data, inner, meta + meta_size, 'iprp')
    ipco, ipco_size = find(data, iprp + 8, iprp + iprp_size, 'ipco')
    for spec in [s for s in specs if s.startswith('nclx=')]:
        rewrite_nclx(data, ipco, ipco_size, spec)
    specs = [s for s in specs if not s.startswith('nclx=')]
    ipma, ipma_size = find(data, iprp + 8, iprp + iprp_size, 'ipma')
    existing = sum(1 for _ in children(data, ipco + 8, ipco + ipco_size))
    props = b''.join(property_box(s) for s in specs)
    indices = bytes(0x80 | (existing + 1 + i) for i in range(len(specs)))  # essential, 1-based

    # The primary item's associations gain the new properties, after its others.
    version, flags = data[ipma + 8], int.from_bytes(data[ipma + 9:ipma + 12], 'big')
    assert flags & 1 == 0, 'two-byte property indices are not handled'
    p = ipma + 16
    for _ in range(int.from_bytes(data[ipma + 12:ipma + 16], 'big')):
        id_size = 2 if version < 1 else 4
        item = int.from_bytes(data[p:p + id_size], 'big')
        n = data[p + id_size]
        if item == primary:
            data[p + id_size] = n + len(indices)
            data[p + id_size + 1 + n:p + id_size + 1 + n] = indices
            break
        p += id_size + 1 + n
    data[ipco + ipco_size:ipco + ipco_size] = props
    delta = len(props) + len(indices)
    for at, grown in ((ipco, len(props)), (ipma + len(props), len(indices)), (iprp, delta), (meta, delta)):
        size = int.from_bytes(data[at:at + 4], 'big')
        data[at:at + 4] = (size + grown).to_bytes(4, 'big')
    iloc, _ = find(data, inner, meta + meta_size + delta, 'iloc')
    shift_iloc(data, iloc, delta)
    open(target, 'wb').write(data)


main()
