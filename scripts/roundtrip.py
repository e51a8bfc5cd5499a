#!/usr/bin/env python3
"""The CSV round trip at scale: an equipment file of N items (100,000 by default) whose text has
accents, commas, quotes and line breaks inside fields, written as brindle-export writes CSV,
imported into a new catalogue (its categories, makes and vendors added on the way), exported,
imported into a second new catalogue from those five files, exported again. Every export must be
the same bytes, the first equipment export the generated file itself, and both catalogues must
hold the same records, notes included. Prints the times.

With --pictures N, then the same with pictures: a sample catalogue of as many items, the first N
with the generator's pictures, exported with them (brindle-export --pictures), imported into a
new catalogue and exported again. Both exports must be the same bytes, CSV and picture files, and
both catalogues must hold the same records and the same pictures (kind, name, caption and the
original bytes).

    scripts/roundtrip.py [--items N] [--pictures N] BUILD_DIR WORK_DIR
"""
import argparse
import filecmp
import pathlib
import random
import shutil
import sqlite3
import subprocess
import sys
import time

FILES = ["KITCAT", "KITEQU", "KITMOD", "KITPER", "KITVEN"]
HEADER = ["KIT:RECORDNO", "KIT:MAKE", "KIT:DATEOFPURCHASE", "KIT:PAYMENTMETHOD", "KIT:CATALOG",
          "KIT:MODEL", "KIT:SERIAL", "KIT:DESCRIPTION", "KIT:VENDORID", "KIT:COSTPER",
          "KIT:NUMBEROFIEMS", "KIT:TOTAL", "KIT:NOTES"]
CATEGORIES = ["Objectifs é", "Lens, tele", '"Quoted"', "Flash — Blitz", "Filtre à ND"]
MAKES = ["Voigtländer", "A,B \"C\"", "Zeiss", "Nikon", "Ōlympus"]
PIECES = ["é", "ü", "—", ",", '"', "\r\n", "\n", "\r", "  ", "ß", "€", "x", "f/2,8", "\"\""]


def field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def fit(text, limit):  # at most `limit` bytes, never a split character, no trailing blanks
    out = text.encode()[:limit].decode(errors="ignore")
    return out.rstrip(" ")


def generate(path, items, rng):
    rows = [",".join(HEADER)]
    for n in range(1, items + 1):
        def nasty(limit, count):
            return fit("".join(rng.choice(PIECES) for _ in range(count)), limit)
        day = rng.randrange(0, 3)
        date = "" if day == 0 else f"{rng.randrange(1950, 2030):04d}-{rng.randrange(1, 13):02d}-{rng.randrange(1, 29):02d}"
        cost = rng.randrange(0, 9999999)
        count = rng.randrange(1, 20)
        notes = "".join(rng.choice(PIECES) for _ in range(rng.randrange(0, 120)))[:400]
        values = [str(n), rng.choice(MAKES), date, rng.choice(["Cash", "Visa", "P.O.", ""]),
                  rng.choice(CATEGORIES), nasty(20, 8), nasty(40, 12), nasty(40, 12),
                  f"{rng.randrange(1, 30):>4}", f"{cost // 100}.{cost % 100:02d}", str(count),
                  f"{cost * count // 100}.{cost * count % 100:02d}", notes]
        rows.append(",".join(field(v) for v in values))
    path.write_bytes(("\r\n".join(rows) + "\r\n").encode())


def run(build, *args):
    start = time.perf_counter()
    subprocess.run([str(build / "tools" / args[0] / f"brindle-{args[0]}"), *args[1:]], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def records(folder):
    out = {}
    for name in FILES:
        db = sqlite3.connect(folder / name)
        table = db.execute("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'").fetchone()[0]
        columns = [r[1] for r in db.execute(f'PRAGMA table_info("{table}")') if r[1] != "RECNO"]
        out[name] = db.execute(f'SELECT {", ".join(columns)} FROM "{table}" ORDER BY RECNO').fetchall()
        db.close()
    return out


def pictures(folder):
    db = sqlite3.connect(folder / "KITPIC")
    out = db.execute("SELECT RECORDNO, KIND, NAME, CAPTION, ORIGINAL FROM KitPic ORDER BY RECNO").fetchall()
    db.close()
    return out


def same_trees(one, two):
    names = sorted(p.relative_to(one) for p in one.rglob("*"))
    return names == sorted(p.relative_to(two) for p in two.rglob("*")) and all(
        (one / n).is_dir() or filecmp.cmp(one / n, two / n, shallow=False) for n in names)


def with_pictures(build, work, items, pictured):
    sample = work / "pictured"
    start = time.perf_counter()
    subprocess.run([str(build / "tools" / "samplegen" / "brindle-sample"), "--items", str(items),
                    "--pictures", str(pictured), str(sample)], check=True, stdout=subprocess.DEVNULL)
    times = {"sample catalogue written": time.perf_counter() - start}
    times["export with pictures"] = run(build, "export", "--pictures", sample, work / "p1")
    csvs = [work / "p1" / f"{name}.csv" for name in FILES]
    times["import with pictures"] = run(build, "import", work / "pictured-copy", *csvs)
    times["export of the copy"] = run(build, "export", "--pictures", work / "pictured-copy", work / "p2")
    same = same_trees(work / "p1", work / "p2")
    sameRecords = records(sample) == records(work / "pictured-copy")
    stored = pictures(sample)
    samePictures = stored == pictures(work / "pictured-copy")
    files = sum(1 for _ in (work / "p1" / "KITEQU-pictures").iterdir())
    size = sum(len(p[4]) for p in stored)
    print(f"{items} items, {pictured} of them with pictures: {len(stored)} pictures, {size} bytes")
    for what, seconds in times.items():
        print(f"  {what}: {seconds:.2f} s")
    print(f"  picture files written: {files}")
    print(f"  second export is the first, CSV and picture files byte for byte: {same}")
    print(f"  both catalogues hold the same records: {sameRecords}")
    print(f"  and the same pictures, originals byte for byte: {samePictures}")
    return same and sameRecords and samePictures and files == len(stored)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--items", type=int, default=100000)
    parser.add_argument("--pictures", type=int, default=0)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("work", type=pathlib.Path)
    a = parser.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    a.work.mkdir(parents=True)
    generated = a.work / "generated.csv"
    generate(generated, a.items, random.Random(1))
    times = {}
    times["import with parents added"] = run(a.build, "import", "--add-missing", a.work / "one", generated)
    times["export of five files"] = run(a.build, "export", a.work / "one", a.work / "first")
    csvs = [a.work / "first" / f"{name}.csv" for name in FILES]
    times["import of five files"] = run(a.build, "import", a.work / "two", *csvs)
    run(a.build, "export", a.work / "two", a.work / "second")
    same = all(filecmp.cmp(a.work / "first" / f"{n}.csv", a.work / "second" / f"{n}.csv", shallow=False) for n in FILES)
    asGenerated = filecmp.cmp(generated, a.work / "first" / "KITEQU.csv", shallow=False)
    sameRecords = records(a.work / "one") == records(a.work / "two")
    print(f"{a.items} items, {generated.stat().st_size} bytes of CSV")
    for what, seconds in times.items():
        print(f"  {what}: {seconds:.2f} s")
    print(f"  first export is the generated file: {asGenerated}")
    print(f"  second export is the first, byte for byte: {same}")
    print(f"  both catalogues hold the same records and notes: {sameRecords}")
    held = with_pictures(a.build, a.work, a.items, a.pictures) if a.pictures else True
    return 0 if same and asGenerated and sameRecords and held else 1


if __name__ == "__main__":
    sys.exit(main())
