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
sep-ef.bin: 9000 bytes, the raw image that SEP 15874 (mode E then F)
takes as revision "1.50" (chunks of 4096, 4096 and 808 bytes).
sep-srec.txt: S-record text (an S0 header, S3 records of 32 data bytes
over 12000 bytes, an S7 end, each line ended by CR LF), the image that SEP
15875 takes as revision "3.10".
sep-rc.bin: 8192 bytes, the image that slot 2's drive cage SEPs take as
revision "1.10" (two chunks of 4096).
sep-s1.txt: 100 S1 records of 32 data bytes (7600 characters), a second
text image that SEP 15875 takes as revision "3.10" when it is sent raw
in WRITE BUFFER mode 0x0E chunks.
tape-t9.bin: 70000 bytes, the image that sep-flash-lab.json's tape drive
100 takes as revision "T9" (chunks of 32768, 32768 and 4464 bytes).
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


def srecords(count, seed):
    data = stream(count * 32, seed)
    lines = []
    for i in range(count):
        record = bytes([35]) + (i * 32).to_bytes(2, "big") + data[i * 32:(i + 1) * 32]
        checksum = 0xFF - (sum(record) & 0xFF)
        lines.append("S1" + (record + bytes([checksum])).hex().upper() + "\r\n")
    return "".join(lines).encode("ascii")


def record(kind, address, data):
    body = address + data
    fields = bytes([len(body) + 1]) + body
    checksum = (~sum(fields)) & 0xFF
    return "S" + kind + fields.hex().upper() + "%02X" % checksum


def s_records(length, seed):
    data = stream(length, seed)
    lines = [record("0", b"\0\0", b"CVX EPS 12G 3.10")]
    for at in range(0, length, 32):
        lines.append(record("3", at.to_bytes(4, "big"), data[at:at + 32]))
    lines.append(record("7", bytes(4), b""))
    return ("\r\n".join(lines) + "\r\n").encode()


IMAGES = {"ctrl-170.bin": stream(40000, 170), "hpd9.bin": stream(100000, 9),
          "sep-m7.bin": stream(10000, 7), "sep-ef.bin": stream(9000, 0xEF),
          "sep-srec.txt": s_records(12000, 0x5E), "sep-rc.bin": stream(8192, 0x8C),
          "sep-s1.txt": srecords(100, 75), "tape-t9.bin": stream(70000, 99)}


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
