#!/usr/bin/env python3
"""Writes the firmware images of flash-lab.json into the directory given
(default: flash-images/ beside this script) and prints each one's size and
CRC-32, the values the topology lists under "information.flash.images".

ctrl-170.bin: 40000 bytes (three segments of 16384, 16384 and 7232), the
image the C400i in slot 0 takes as version "1.70".
hpd9.bin: 100000 bytes, the drive image that drive-flash-lab.json's drive
1I:1:1 takes as revision "HPD9" (four WRITE BUFFER chunks of 32768 bytes,
the last 1696).
sep-m7.bin: 10000 bytes, the image that sep-flash-lab.json's mode-7 SEP
15872 takes as revision "2.10" (three WRITE BUFFER chunks of 4096, 4096
and 1808 bytes).
Their bytes are fixed pseudo-random streams, so the files are the same on
every run.
"""
import os
import sys
import zlib


def stream(length, seed):
    state = seed
    out = bytearray()
    for _ in range(length):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state >> 16) & 0xFF)
    return bytes(out)


IMAGES = {"ctrl-170.bin": stream(40000, 170), "hpd9.bin": stream(100000, 9),
          "sep-m7.bin": stream(10000, 7)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "flash-images")
    os.makedirs(target, exist_ok=True)
    for name, data in IMAGES.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)
        print(f"{name}: size {len(data)}, crc32 {zlib.crc32(data)}")


if __name__ == "__main__":
    main()
