#!/usr/bin/env python3
"""Reads the advisories of a diagnostic report zip the way a support
engineer's tools read it and prints them as one JSON object: for every
device of YRNReport.xml (xml.dom.minidom) its "Errors" messages in order,
each as [device named, severity, text]; the lines of the text report's
"Consolidated Error Report:"; and the rows of the HTML page's consolidated
error report (html.parser), each as [icon, text].
"""
import html.parser
import json
import sys
import xml.dom.minidom
import zipfile


class ConsolidatedRows(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.in_section = False
        self.done = False
        self.rows = []
        self.icon = None

    def handle_starttag(self, tag, attrs):
        if self.done:
            return
        if tag == "img" and self.in_section:
            self.icon = dict(attrs).get("src")
        if tag == "table" and self.in_section:
            self.done = True

    def handle_data(self, data):
        if self.done:
            return
        if data == "Consolidated Error Report":
            self.in_section = True
        elif self.in_section and self.icon is not None:
            self.rows.append([self.icon, data.lstrip("\u00a0")])
            self.icon = None


def Children(node, tag):
    return [c for c in node.childNodes if c.nodeType == c.ELEMENT_NODE and c.tagName == tag]


def main():
    with zipfile.ZipFile(sys.argv[1]) as archive:
        data = {name: archive.read(name) for name in archive.namelist()}
    result = {"devices": []}
    document = xml.dom.minidom.parseString(data["YRNReport.xml"])
    for device in document.getElementsByTagName("Device"):
        errors = []
        for block in Children(device, "Errors"):
            for message in Children(block, "Message"):
                errors.append([message.getAttribute("marketingName"), message.getAttribute("severity"),
                               message.getAttribute("message")])
        result["devices"].append({"name": device.getAttribute("marketingName"), "errors": errors})
    lines = data["YRNReport.txt"].decode("utf-8").split("\r\n")
    start = lines.index("Consolidated Error Report:") + 1
    end = lines.index("", start)
    result["consolidated"] = lines[start:end]
    reader = ConsolidatedRows()
    reader.feed(data["YRNReport.htm"].decode("utf-8"))
    reader.close()
    result["htmlRows"] = reader.rows
    print(json.dumps(result))


if __name__ == "__main__":
    main()
