#!/usr/bin/env python3
"""Reads a diagnostic report zip the way a support engineer's tools do and
prints what it found as one JSON object: the members in archive order with
their sizes, whether every "report.checksum" line names a member with its
size and zlib's Adler-32, the XML report's root and root members, whether
the HTML page parses with its rendering inside the container division, and
the lock-up members; of an SSD wear-gauge report the data file's object,
the text and the page's script sources and divisions. Texts given on
standard input, one per line, are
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
        self.device_tables = []

    def handle_starttag(self, tag, attrs):
        if tag == "table" and ("class", "dataTable") in attrs:
            self.device_tables.append(dict(attrs).get("id"))
        if self.depth_in_container:
            self.depth_in_container += 1 if tag == "div" else 0
            self.tags_in_container += 1
        elif tag == "div" and ("id", "YRN_CONTAINER_AREA") in attrs:
            self.container_seen = True
            self.depth_in_container = 1

    def handle_endtag(self, tag):
        if self.depth_in_container and tag == "div":
            self.depth_in_container -= 1


class WearGaugePageReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.script_sources = []
        self.division_ids = []

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "script" and "src" in attributes:
            self.script_sources.append(attributes["src"])
        if tag == "div" and "id" in attributes:
            self.division_ids.append(attributes["id"])


WEAR_GAUGE_PREFIX = "var TelvarSSDWearGaugeReportJSON = "


def ElementChildren(node, tag=None):
    return [c for c in node.childNodes if c.nodeType == c.ELEMENT_NODE and (tag is None or c.tagName == tag)]


def NearestDevice(node):
    node = node.parentNode
    while node is not None and getattr(node, "tagName", None) != "Device":
        node = node.parentNode
    return node.getAttribute("marketingName") if node is not None else None


def DescribeDevice(device):
    """One report device: its attributes, the record it is shown under, its
    sections in order (with their "variation" and the status levels of
    their fields), the rows of its annotated members, and the values of
    the fields of each section by id."""
    sections = []
    for section in ElementChildren(device, "MetaStructure"):
        fields = ElementChildren(section, "MetaProperty")
        rows = []
        for member in ElementChildren(section, "MetaPropertyStructure"):
            for row in ElementChildren(member, "MetaStructure"):
                rows.append([member.getAttribute("id")] +
                            [f.getAttribute("id") for f in ElementChildren(row, "MetaProperty")])
        entries = []
        for member in ElementChildren(section, "MetaProperty") + ElementChildren(section, "MetaPropertyStructure"):
            for entry in ElementChildren(member, "MetaStructure"):
                entries.append([[f.getAttribute("id"), f.getAttribute("value")]
                                for f in ElementChildren(entry, "MetaProperty")])
        sections.append({
            "id": section.getAttribute("id"),
            "variation": section.getAttribute("variation") if section.hasAttribute("variation") else None,
            "levels": [f.getAttribute("statusLevel") for f in fields],
            "values": {f.getAttribute("id"): f.getAttribute("value") for f in fields},
            "rows": rows,
            "entries": entries,
        })
    return {
        "marketingName": device.getAttribute("marketingName"),
        "deviceType": device.getAttribute("deviceType"),
        "id": device.getAttribute("id"),
        "port": device.getAttribute("port") if device.hasAttribute("port") else None,
        "under": NearestDevice(device),
        "errors": len(ElementChildren(device, "Errors")),
        "sections": sections,
    }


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
        result["devices"] = [DescribeDevice(device) for device in root.getElementsByTagName("Device")]
    if "YRNReport.txt" in data:
        result["text"] = data["YRNReport.txt"].decode("utf-8", "replace")
    if "YRNReport.htm" in data:
        page = data["YRNReport.htm"].decode("utf-8")
        reader = PageReader()
        reader.feed(page)
        reader.close()
        result["htmlContainer"] = reader.container_seen
        result["htmlDeviceTables"] = reader.device_tables
        result["htmlTagsInContainer"] = reader.tags_in_container
        result["placeholderLeft"] = "<!.DiagHtmlOutput>" in page
        # Every line ends in CR LF, but the writer ends each device table's
        # opening tag with a line feed alone.
        lines = page.replace('class="dataTable">\n', 'class="dataTable">')
        result["htmlCrLf"] = lines.count("\n") == lines.count("\r\n")

    if "TelvarSSDWearGaugeReport.js" in data:
        script = data["TelvarSSDWearGaugeReport.js"].decode("utf-8")
        result["wearGaugePrefixed"] = script.startswith(WEAR_GAUGE_PREFIX)
        result["wearGauge"] = json.loads(script[len(WEAR_GAUGE_PREFIX):])
    if "TelvarSSDWearGaugeReport.txt" in data:
        result["wearGaugeText"] = data["TelvarSSDWearGaugeReport.txt"].decode("utf-8", "replace")
    if "TelvarSSDWearGaugeReport.htm" in data:
        page = data["TelvarSSDWearGaugeReport.htm"].decode("utf-8")
        reader = WearGaugePageReader()
        reader.feed(page)
        reader.close()
        result["wearGaugePage"] = {"scriptSources": reader.script_sources, "divisionIds": reader.division_ids,
                                   "crLf": page.count("\n") == page.count("\r\n")}

    result["lockups"] = {name: data[name].hex() for name in names if name.startswith("LockupDetails_")}
    secrets = [line for line in sys.stdin.read().split("\n") if line]
    result["secretHits"] = sum(1 for s in secrets for content in data.values() if s.encode() in content)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
