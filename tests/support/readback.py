#!/usr/bin/python3
"""Prints a table as two independent readers see it, python3-dbfread and
python3-dbf, one block each, in the canonical form the engine's tests
print too:

    == dbfread
    <flag>|<value>|<value>...      one line per record, flag '*' or ' '

Values: C without trailing blanks, N with the field's decimals, D as
YYYYMMDD (empty for none), L as T or F, M the memo text. A blank field
reads as the engine reads it (0, no date, F, ""). Bytes outside 0x20-0x7E,
and '|' and '\\', are written \\xNN; the text is code page 437.

Neither reader is told the code page: each takes it from the table's
header (byte 29), as any other program reading our tables does.

usage: readback.py TABLE.DBF
"""
import sys

import dbf
import dbfread


def escape(text):
    out = []
    for b in text.encode('cp437'):
        if b < 0x20 or b > 0x7E or b in (0x7C, 0x5C):
            out.append('\\x%02X' % b)
        else:
            out.append(chr(b))
    return ''.join(out)


def canonical(kind, decimals, value):
    if kind == 'C':
        return escape((value or '').rstrip(' '))
    if kind == 'M':
        return escape(value or '')
    if kind == 'N':
        return '%.*f' % (decimals, value or 0)
    if kind == 'D':
        return value.strftime('%Y%m%d') if value else ''
    if kind == 'L':
        return 'T' if value else 'F'
    raise ValueError('field type %r' % kind)


def raw_layout(path):
    """Field (name, type, decimals) list and deletion flags, from the bytes."""
    data = open(path, 'rb').read()
    count = int.from_bytes(data[4:8], 'little')
    header = int.from_bytes(data[8:10], 'little')
    size = int.from_bytes(data[10:12], 'little')
    fields, at = [], 32
    while data[at] != 0x0D:
        name = data[at:at + 11].split(b'\0')[0].decode('ascii')
        fields.append((name, chr(data[at + 11]), data[at + 17]))
        at += 32
    flags = [chr(data[header + i * size]) for i in range(count)]
    return fields, flags


def line(flag, fields, get):
    return flag + '|' + '|'.join(canonical(t, d, get(n)) for n, t, d in fields)


def with_dbfread(path, fields, flags):
    table = dbfread.DBF(path, load=False)
    live, gone = iter(table), iter(table.deleted)
    for flag in flags:
        record = next(gone) if flag == '*' else next(live)
        print(line(flag, fields, lambda n: record[n]))


def with_dbf(path, fields):
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        for record in table:
            flag = '*' if dbf.is_deleted(record) else ' '
            print(line(flag, fields, lambda n: record[n.lower()]))
    finally:
        table.close()


def main():
    path = sys.argv[1]
    fields, flags = raw_layout(path)
    print('== dbfread')
    with_dbfread(path, fields, flags)
    print('== dbf')
    with_dbf(path, fields)


if __name__ == '__main__':
    sys.stdout.reconfigure(encoding='ascii')
    main()
