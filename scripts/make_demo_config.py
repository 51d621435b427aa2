#!/usr/bin/python3
"""Writes the demo directory's configuration tables: REVIVA.DBF (local mode:
no door information file, no log) and VOQDIR.DBF (the directory of tables
on offer). Run from the repository root: scripts/make_demo_config.py"""
import os
import struct
import sys

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo")


def dbf(fields, records, date=(26, 12, 5)):
    """The bytes of a dBASE III table; fields are (name, type, length)."""
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack("<BBBBIHH20x", 3, date[0], date[1], date[2], len(records),
                                header_length, record_length))
    for name, kind, length in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, 0)
    out += b"\r"
    for values in records:
        out += b" "
        for (name, kind, length), value in zip(fields, values):
            text = value.encode("cp437")[:length]
            out += text.rjust(length) if kind == "N" else text.ljust(length)
    out += b"\x1a"
    return bytes(out)


def reviva():
    fields = [("SYSOP", "C", 30), ("SYSTEM", "C", 30), ("LINES", "N", 2), ("LEVEL1", "N", 6),
              ("LEVEL2", "N", 6), ("LEVEL3", "N", 6), ("LEVEL4", "N", 6), ("LOGFILE", "C", 60),
              ("DOORINFO", "C", 60), ("MINTIME", "N", 4), ("MAXTIME", "N", 4), ("RESERVED", "C", 10),
              ("SPEED", "C", 10), ("LOCALSCR", "L", 1)]
    record = ["The SysOp", "ZEVODEZ Demo Board", "25", "10", "20", "30", "40", "", "", "5", "60",
              "", "38400", "T"]
    return dbf(fields, [record])


def voqdir():
    fields = [("FILENAME", "C", 12), ("SUBJECT", "C", 40), ("SHOWNOTES", "L", 1), ("SPARE", "C", 5)]
    fields += [("NOTE%d" % i, "C", 60) for i in range(1, 9)]
    fields += [("PASSWORD", "C", 16), ("LEVEL", "C", 2)]
    notes = ["Names and telephone numbers of the club's members.",
             "FIND a name, BROWSE the list, ADD yourself (level 2).", "", "", "", "", "", ""]
    records = [["PHONE.DBF", "Club telephone list", "T", ""] + notes + ["", "1"]]
    return dbf(fields, records)


def main():
    for name, data in (("REVIVA.DBF", reviva()), ("VOQDIR.DBF", voqdir())):
        with open(os.path.join(DEMO, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
