"""The HTML rendering of the sample report, inside a minimal page, parses
with html.parser with every table closed, and shows the tree's texts as
they are: device table ids, section row ids, captions with their link
paths, the arguments of every scroll link, messages and severity icons."""

import sys
from html.parser import HTMLParser

from report_tree import render, sample_tree

CONTAINERS = {"table", "tr", "td", "th", "caption", "a", "span", "script", "html", "head", "body", "title"}
SEPARATOR = "\u00a0\u2192\u00a0"
TOP = "[ Top ]"
ICONS = {"Critical": "images/critical12.png", "Warning": "images/degraded12.png"}


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.failures = []
        self.table_ids = []
        self.row_ids = []
        self.onclicks = []
        self.captions = []
        self.cells = []  # (text, image sources) of every td
        self._texts = []  # open caption and td collectors

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag in CONTAINERS:
            self.stack.append(tag)
        if tag == "table" and "id" in attributes:
            self.table_ids.append(attributes["id"])
        if tag == "tr" and "id" in attributes:
            self.row_ids.append(attributes["id"])
        if "onclick" in attributes:
            self.onclicks.append(attributes["onclick"])
        if tag in ("caption", "td"):
            self._texts.append([tag, "", []])
        if tag == "img":
            for collector in self._texts:
                collector[2].append(attributes.get("src"))

    def handle_endtag(self, tag):
        if tag not in CONTAINERS:
            return
        if not self.stack or self.stack[-1] != tag:
            self.failures.append(f"</{tag}> closes {self.stack[-1:]}")
            return
        self.stack.pop()
        if tag in ("caption", "td"):
            kind, text, images = self._texts.pop()
            (self.captions if kind == "caption" else self.cells).append((text, images))

    def handle_data(self, data):
        if self.stack and self.stack[-1] == "script":
            return
        for collector in self._texts:
            collector[1] += data


def script(text):
    return text.replace("\\", "\\\\").replace("'", "\\'")


def devices(node, parents):
    for child in node.children:
        if child.name == "Device":
            yield child, parents
            yield from devices(child, parents + [child])


def main():
    renderer = sys.argv[1]
    page = Page()
    page.feed(render(renderer, "html").decode("utf-8", "surrogateescape"))
    page.close()
    tree = sample_tree(renderer)
    failures = list(page.failures)
    if page.stack:
        failures.append(f"left open: {page.stack}")

    def expect(condition, message):
        if not condition:
            failures.append(message)

    expect(page.table_ids[0] == "YRNReportTop", "the top table comes first")
    for device, parents in devices(tree, []):
        name, ident = device.text("marketingName"), device.text("id")
        expect(page.table_ids.count(ident) == 1, f"one table with id {ident!r}")
        links = "".join(SEPARATOR + "[ " + p.text("marketingName") + " ]" for p in parents)
        expect((TOP + links + SEPARATOR + name, []) in page.captions, f"caption of {name!r}")
        expect(f"ScrollToYRNReportDevice('{script(ident)}');" in page.onclicks, f"link to {ident!r}")
        for section in device.children:
            if section.name == "MetaStructure":
                sid = section.text("id")
                expect(sid in page.row_ids, f"section row {sid!r}")
                call = f"ScrollToYRNReportDeviceSection('{script(ident)}','{script(sid)}');"
                expect(call in page.onclicks, f"section link {call!r}")
            if section.name == "Errors":
                for message in section.children:
                    icon = ICONS.get(message.text("severity"), "images/infostat12.png")
                    cell = ("\u00a0" + message.text("message"), [icon])
                    # Once in the consolidated report, once in the device's own.
                    expect(page.cells.count(cell) == 2, f"message cells {cell!r}")
                    about = f"ScrollToYRNReportDevice('{script(message.text('id'))}');"
                    expect(about in page.onclicks, f"message link {about!r}")
            if section.name == "MetaStructure":
                for member in section.children:
                    if member.name == "MetaProperty":
                        value = member.text("value") or "empty"
                        if member.text("metaValue"):
                            value = member.text("metaValue") + " (" + value + ")"
                        expect((value, []) in page.cells, f"member cell {value!r}")
    for item in tree.children:
        if item.name == "MetaProperty":
            expect((item.text("value"), []) in page.cells, f"information item {item.text('id')!r}")

    for failure in failures:
        print(failure)
    print("ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
