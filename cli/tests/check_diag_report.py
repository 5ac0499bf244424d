#!/usr/bin/env python3
"""Reads a diagnostic report zip the way a support engineer's tools do and
prints what it found as one JSON object: the members in archive order with
their sizes, whether every "report.checksum" line names a member with its
size and zlib's Adler-32, the XML report's root and root members, whether
the HTML page parses with its rendering inside the container division, and
the lock-up members. Texts given on standard input, one per line, are
searched in every decompressed member; only their count of hits is printed.
"""
import html.parser
import json
import sys
import xml.dom.minidom
import zipfile
import zlib


class PageReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.depth_in_container = 0
        self.tags_in_container = 0
        self.container_seen = False

    def handle_starttag(self, tag, attrs):
        if self.depth_in_container:
            self.depth_in_container += 1 if tag == "div" else 0
            self.tags_in_container += 1
        elif tag == "div" and ("id", "YRN_CONTAINER_AREA") in attrs:
            self.container_seen = True
            self.depth_in_container = 1

    def handle_endtag(self, tag):
        if self.depth_in_container and tag == "div":
            self.depth_in_container -= 1


def main():
    result = {}
    with zipfile.ZipFile(sys.argv[1]) as archive:
        names = archive.namelist()
        data = {name: archive.read(name) for name in names}
    result["members"] = names
    result["sizes"] = {name: len(data[name]) for name in names}

    lines_ok = True
    listed = []
    text = data.get("report.checksum", b"").decode("ascii", "replace")
    for line in text.split("\r\n"):
        if not line:
            continue
        if not line.endswith(";"):
            lines_ok = False
            continue
        name, size, adler = line[:-1].split(":")
        listed.append(name)
        content = data.get(name)
        if (content is None or size != "%08X" % len(content) or adler != "%08X" % zlib.adler32(content)):
            lines_ok = False
    result["checksumOk"] = lines_ok and text.endswith(";\r\n")
    result["checksumNames"] = listed

    if "YRNReport.xml" in data:
        document = xml.dom.minidom.parseString(data["YRNReport.xml"])
        root = document.documentElement
        result["xmlRoot"] = root.tagName
        result["xmlMembers"] = [[n.getAttribute("id"), n.getAttribute("value")]
                                for n in root.childNodes
                                if n.nodeType == n.ELEMENT_NODE and n.tagName == "MetaProperty"]
    if "YRNReport.htm" in data:
        page = data["YRNReport.htm"].decode("utf-8")
        reader = PageReader()
        reader.feed(page)
        reader.close()
        result["htmlContainer"] = reader.container_seen
        result["htmlTagsInContainer"] = reader.tags_in_container
        result["placeholderLeft"] = "<!.DiagHtmlOutput>" in page
        result["htmlCrLf"] = page.count("\n") == page.count("\r\n")

    result["lockups"] = {name: data[name].hex() for name in names if name.startswith("LockupDetails_")}
    secrets = [line for line in sys.stdin.read().split("\n") if line]
    result["secretHits"] = sum(1 for s in secrets for content in data.values() if s.encode() in content)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
