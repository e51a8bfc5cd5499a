#!/usr/bin/env python3
"""brindle-migrate's round trip at scale: a sample catalogue of N items (100,000 by default, the
first P of them with pictures) copied from its folder into an empty server database, back into a
new folder, and the files compared byte for byte. Files the generator wrote in its own way (its
pictures are added to records already written) hold the same records but not the same bytes, so
with pictures the copy goes round once more (into a second empty database and a third folder),
and the two folders the copy wrote must be the same bytes. Prints the times.

    scripts/migrate-roundtrip.py [--items N] [--pictures P] BUILD_DIR WORK_DIR ADDRESS [ADDRESS2]

ADDRESS (and ADDRESS2, with pictures) name empty databases ("postgresql:///brindle_trip?host=...").
"""
import argparse
import filecmp
import os
import pathlib
import shutil
import subprocess
import sys
import time

FILES = ["KITCAT", "KITEQU", "KITMOD", "KITPER", "KITVEN", "KITPIC"]


def run(*args):
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return time.perf_counter() - start


def differing(a, b, names):
    return [n for n in names if not filecmp.cmp(a / n, b / n, shallow=False)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--items", type=int, default=100000)
    parser.add_argument("--pictures", type=int, default=0)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("work", type=pathlib.Path)
    parser.add_argument("address")
    parser.add_argument("address2", nargs="?")
    args = parser.parse_args()
    if args.pictures and not args.address2:
        parser.error("with pictures, a second empty database (ADDRESS2) is needed")
    migrate = str(args.build / "tools/migrate/brindle-migrate")
    shutil.rmtree(args.work, ignore_errors=True)
    original, back, again = args.work / "original", args.work / "back", args.work / "again"
    took = run(str(args.build / "tools/samplegen/brindle-sample"), "--items", str(args.items),
               "--pictures", str(args.pictures), str(original))
    print(f"sample of {args.items} items ({args.pictures} with pictures): {took:.1f} s")
    print(f"folder -> server: {run(migrate, str(original), args.address):.1f} s")
    print(f"server -> folder: {run(migrate, args.address, str(back)):.1f} s")
    wrong = differing(original, back, FILES[:-1] if args.pictures else FILES)
    if args.pictures:
        print(f"folder -> server: {run(migrate, str(back), args.address2):.1f} s")
        print(f"server -> folder: {run(migrate, args.address2, str(again)):.1f} s")
        wrong += [f"{n} (second trip)" for n in differing(back, again, FILES)]
    if wrong:
        print("not the same bytes: " + ", ".join(wrong))
        return 1
    print("every file the same bytes: " + " ".join(FILES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
