"""Byte-level builders of legacy workbooks for the fixture scripts: the compound file that holds a
workbook stream, and the records of the stream (BIFF) laid out and taken apart."""
import struct

END_OF_CHAIN, FREE, FAT_SECTOR, NO_STREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF


def compound_file(streams, sector_shift, root_name="Root Entry", layout=None, fat_sectors=None, trim=False):
    """A compound file holding `streams` (name, bytes) under its root entry `root_name`; streams under
    4096 bytes go to the mini stream, one after the other in the order given. An item (name, list of
    items) is a storage holding those items, as an object embedded in a workbook is kept.

    The file's sectors are written in the order `layout` gives: a function of the list of what each
    sector holds ("stream:NAME", "mini", "minifat", "directory", "fat"), in the order they are made
    (each chain in one run), that returns that list's indices in the order the file is to hold them.
    `fat_sectors` makes the header count that many allocation-table sectors, each in the file, where
    fewer would do. `trim` cuts the file after the last byte the last sector's stream needs, as writers
    that do not pad the last sector leave it."""
    size = 1 << sector_shift
    per_sector = size // 4
    sectors = []  # the file's sectors after the header, in the order they are made
    labels = []  # what each holds
    used = []  # how many of its bytes a stream needs
    fat = []

    def add_chain(data, unit, table, store, label=None):
        """Stores data in units of `unit` bytes, chained in `table`; the first unit's index."""
        if not data:
            return END_OF_CHAIN
        count = -(-len(data) // unit)
        first = len(store)
        for i in range(count):
            store.append(data[i * unit:(i + 1) * unit].ljust(unit, b"\0"))
            table.append(first + i + 1 if i + 1 < count else END_OF_CHAIN)
            if label is not None:
                labels.append(label)
                used.append(min(unit, len(data) - i * unit))
        return first

    def leaves(items, path=()):
        """Every stream, by the names of the storages holding it and its own."""
        for name, data in items:
            if isinstance(data, list):
                yield from leaves(data, path + (name,))
            else:
                yield path + (name,), data

    mini_units, mini_fat, starts = [], [], {}
    for key, data in leaves(streams):
        if len(data) < 4096:
            starts[key] = add_chain(data, 64, mini_fat, mini_units)
    for key, data in leaves(streams):
        if len(data) >= 4096:
            starts[key] = add_chain(data, size, fat, sectors, "stream:" + "/".join(key))
    mini_stream = b"".join(mini_units)
    root_start = add_chain(mini_stream, size, fat, sectors, "mini")
    mini_fat_bytes = b"".join(struct.pack("<I", e) for e in mini_fat)
    mini_fat_start = add_chain(mini_fat_bytes, size, fat, sectors, "minifat")
    mini_fat_count = -(-len(mini_fat_bytes) // size)

    # Directory: the root, then the items of each storage as a chain of right siblings in the order the
    # format sorts names, a storage's own items after those of the storage holding it.
    entries = []

    def add_items(items, path):
        """The entries of the items; the index of the first (the storage's child), if any."""
        ordered = sorted(items, key=lambda s: (len(s[0]), s[0].upper()))
        first = len(entries)
        for i, (name, data) in enumerate(ordered):
            right = first + i + 1 if i + 1 < len(ordered) else NO_STREAM
            if isinstance(data, list):
                entries.append([name, 1, right, NO_STREAM, 0, 0])
            else:
                entries.append([name, 2, right, NO_STREAM, starts[path + (name,)], len(data)])
        for i, (name, data) in enumerate(ordered):
            if isinstance(data, list) and data:
                entries[first + i][3] = add_items(data, path + (name,))
        return first if ordered else NO_STREAM

    def entry(name, kind, right, child, start, length):
        encoded = (name + "\0").encode("utf-16-le")
        return (encoded.ljust(64, b"\0") + struct.pack("<HBBIII", len(encoded), kind, 1, NO_STREAM, right, child)
                + b"\0" * 36 + struct.pack("<IQ", start, length))

    # Start sectors are given as made and put in their place once the file's order is known.
    entries.append([root_name, 5, NO_STREAM, NO_STREAM, root_start, len(mini_stream)])
    entries[0][3] = add_items(streams, ())
    directory_count = -(-len(entries) * 128 // size)
    directory_start = len(sectors)
    for i in range(directory_count):
        sectors.append(None)
        fat.append(directory_start + i + 1 if i + 1 < directory_count else END_OF_CHAIN)
        labels.append("directory")
        used.append(size)

    # The allocation table's own sectors, enough to cover every sector including themselves.
    fat_count = 1
    while fat_count * per_sector < len(sectors) + fat_count:
        fat_count += 1
    fat_count = max(fat_count, fat_sectors or 0)
    assert fat_count <= 109
    fat_start = len(sectors)
    fat.extend([FAT_SECTOR] * fat_count)
    labels.extend(["fat"] * fat_count)
    used.extend([size] * fat_count)

    # The file's order: place[i] is where the sector made i-th stands.
    order = layout(list(labels)) if layout else list(range(len(labels)))
    assert sorted(order) == list(range(len(labels)))
    place = [0] * len(order)
    for position, made in enumerate(order):
        place[made] = position

    def moved(sector):
        return place[sector] if sector < len(place) and sector not in (END_OF_CHAIN, FREE, FAT_SECTOR) else sector

    placed_fat = [FREE] * (fat_count * per_sector)
    for made, link in enumerate(fat):
        placed_fat[place[made]] = moved(link)
    directory = b"".join(entry(name, kind, right, child, moved(start) if kind == 5 or length >= 4096 else start, length)
                         for name, kind, right, child, start, length in entries)
    while len(directory) % size:
        directory += b"\0" * 64 + struct.pack("<HBBIII", 0, 0, 0, NO_STREAM, NO_STREAM, NO_STREAM) + b"\0" * 48
    for i in range(directory_count):
        sectors[directory_start + i] = directory[i * size:(i + 1) * size]
    for i in range(fat_count):
        sectors.append(b"".join(struct.pack("<I", e) for e in placed_fat[i * per_sector:(i + 1) * per_sector]))

    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3 if sector_shift == 9 else 4, 0xFFFE, sector_shift, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", directory_count if sector_shift == 12 else 0, fat_count,
                          moved(directory_start), 0, 4096, moved(mini_fat_start), mini_fat_count, END_OF_CHAIN, 0)
    header += b"".join(struct.pack("<I", place[fat_start + i] if i < fat_count else FREE) for i in range(109))
    body = b"".join(sectors[made] for made in order)
    if trim:
        body = body[:len(body) - size + used[order[-1]]]
    return header.ljust(size, b"\0") + body


BOF, EOF_, CONTINUE, SHEET, SST, DIMENSION, FORMAT = 0x0809, 0x000A, 0x003C, 0x0085, 0x00FC, 0x0200, 0x041E


def records(stream):
    """The records of a BIFF stream as [type, data], up to xlwt's zero padding."""
    out, at = [], 0
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from("<HH", stream, at)
        if kind == 0 and size == 0:
            break
        out.append([kind, bytes(stream[at + 4:at + 4 + size])])
        at += 4 + size
    return out


def stream_of(recs):
    """The stream of the records, each sheet record pointing again at its sheet's BOF."""
    offsets, at = [], 0
    for kind, data in recs:
        if kind == BOF and at > 0:
            offsets.append(at)
        at += 4 + len(data)
    out, sheet = b"", 0
    for kind, data in recs:
        if kind == SHEET:
            data = struct.pack("<I", offsets[sheet]) + data[4:]
            sheet += 1
        out += struct.pack("<HH", kind, len(data)) + data
    return out
