"""Opens a built question table with readers we did not write.

usage: other_readers.py QRX1.DAT QRXCHECK BANK_FILE...

python3-dbf (strict about the header), python3-dbfread and dbview must each
read the table with the question table's field list, and each one's record
count must equal the header's and the number of records in the bank. Some
readers take a header's count on trust, so the file's length is compared
with the header too.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import dbf
import dbfread

FIELDS = [
    ("CATEGORY", "C", 5, 0),
    ("QUESTION", "C", 254, 0),
    ("ANSWER", "C", 64, 0),
    ("CHOICE1", "C", 160, 0),
    ("CHOICE2", "C", 160, 0),
    ("CHOICE3", "C", 160, 0),
    ("TYPE", "N", 1, 0),
    ("TAG", "L", 1, 0),
]
NAMES = [f[0] for f in FIELDS]

failures = []


def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def header(path):
    with open(path, "rb") as f:
        raw = f.read()
    count, header_length, record_length = struct.unpack_from("<IHH", raw, 4)
    expect("file length", len(raw), header_length + count * record_length + 1)
    expect("end-of-file mark", raw[-1:], b"\x1a")
    return count


def dbf_field_text(name, kind, width, decimals):
    """A field as python3-dbf describes it: "NAME C(5)", "NAME N(1,0)", "NAME L"."""
    if kind == "C":
        return f"{name} C({width})"
    if kind == "N":
        return f"{name} N({width},{decimals})"
    return f"{name} {kind}"


def read_with_dbf(path):
    # The package insists on a .dbf name.
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "qrx1.dbf")
        shutil.copyfile(path, copy)
        table = dbf.Table(copy)
        table.open(dbf.READ_ONLY)
        try:
            expect("dbf field list", [s.upper() for s in table.structure()],
                   [dbf_field_text(*f) for f in FIELDS])
            keys = [record.category for record in table]
            expect("dbf keys", all(re.fullmatch(r"\d{5}", k) for k in keys), True)
            return len(table), len(keys)
        finally:
            table.close()


def read_with_dbfread(path):
    table = dbfread.DBF(path, raw=True)
    expect("dbfread field list", [(f.name, f.type, f.length, f.decimal_count) for f in table.fields],
           FIELDS)
    return table.header.numrecords, sum(1 for _ in table)


def read_with_dbview(path):
    described = subprocess.run(["dbview", "-e", "-o", "-r", path], capture_output=True, check=True)
    rows = re.findall(rb"^(\w+)\s+(\w)\s+(\d+)\s+(\d+)\s*$", described.stdout, re.M)
    expect("dbview field list", [(n.decode(), t.decode(), int(w), int(d)) for n, t, w, d in rows],
           FIELDS)
    info = subprocess.run(["dbview", "-i", "-o", path], capture_output=True, check=True)
    reported = int(re.search(rb"Number of recs:\s*(\d+)", info.stdout).group(1))
    shown = subprocess.run(["dbview", "-D", "-r", path], capture_output=True, check=True)
    return reported, len(re.findall(rb"^CATEGORY\s*: \d{5}$", shown.stdout, re.M))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    path, checker, bank = sys.argv[1], sys.argv[2], sys.argv[3:]
    in_bank = int(subprocess.run([checker, "--count", *bank], capture_output=True, check=True,
                                 text=True).stdout)
    in_header = header(path)
    expect("header count against the bank", in_header, in_bank)
    for name, reader in (("dbf", read_with_dbf), ("dbfread", read_with_dbfread),
                         ("dbview", read_with_dbview)):
        try:
            reported, read = reader(path)
        except Exception as e:  # a reader that refuses the file is the failure we test for
            failures.append(f"{name} cannot read {path}: {e!r}")
            continue
        expect(f"{name}: count it reports", reported, in_header)
        expect(f"{name}: records it reads", read, in_header)
        print(f"{name}: {read} records")
    for f in failures:
        print("FAIL", f)
    sys.exit(1 if failures else 0)


main()
