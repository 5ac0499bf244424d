"""The XML rendering of the sample report parses with xml.dom.minidom and
gives back the tree: element names, attribute values (unescaped) and their
order; every line ends in CR LF and is indented three blanks per level."""

import sys
import xml.dom.minidom

from report_tree import render, sample_tree, xml_text

DECLARATION = b'<?xml version="1.0" encoding="UTF-8"?>\n'


def expected_attributes(node):
    attributes = []
    for key, raw in node.attributes:
        if node.name == "MetaStructure":
            if key == "variation":
                continue
            variation = node.raw("variation")
            if key == "id" and variation:
                raw = raw + b" (" + variation + b")"
        attributes.append((key, xml_text(raw)))
    return attributes


def compare(element, node, path, failures):
    here = path + "/" + node.name
    if element.tagName != node.name:
        failures.append(f"{here}: element {element.tagName!r}")
        return
    got = list(element.attributes.items())
    want = expected_attributes(node)
    if got != want:
        failures.append(f"{here}: attributes {got!r}, expected {want!r}")
    children = []
    for child in element.childNodes:
        if child.nodeType == child.ELEMENT_NODE:
            children.append(child)
        elif child.nodeType == child.TEXT_NODE and child.data.strip() == "":
            continue
        else:
            failures.append(f"{here}: unexpected node {child!r}")
    if len(children) != len(node.children):
        failures.append(f"{here}: {len(children)} children, expected {len(node.children)}")
        return
    for element_child, node_child in zip(children, node.children):
        compare(element_child, node_child, here, failures)


def expected_lines(node, depth, lines):
    indent = "   " * depth
    if node.children:
        lines.append((indent + "<" + node.name, ">"))
        for child in node.children:
            expected_lines(child, depth + 1, lines)
        lines.append((indent + "</" + node.name + ">", ""))
    else:
        lines.append((indent + "<" + node.name, "/>"))


def main():
    renderer = sys.argv[1]
    document = render(renderer, "xml")
    tree = sample_tree(renderer)
    failures = []

    if not document.startswith(DECLARATION):
        failures.append("the document does not start with the declaration line and LF")
    body = document[len(DECLARATION):]
    if not body.endswith(b"\r\n"):
        failures.append("the last line does not end in CR LF")
    lines = body.split(b"\r\n")[:-1]
    for number, line in enumerate(lines):
        if b"\r" in line or b"\n" in line:
            failures.append(f"line {number + 2} holds a lone CR or LF")
    want = []
    expected_lines(tree, 0, want)
    if len(lines) != len(want):
        failures.append(f"{len(lines)} lines, expected {len(want)}")
    for number, (line, (start, end)) in enumerate(zip(lines, want)):
        text = line.decode("utf-8")
        rest = text[len(start):]
        if not text.startswith(start) or not text.endswith(end) or (rest and rest[0] not in " />"):
            failures.append(f"line {number + 2}: {text[:60]!r} does not start {start!r} and end {end!r}")

    root = xml.dom.minidom.parseString(document).documentElement
    compare(root, tree, "", failures)

    for failure in failures:
        print(failure)
    print("ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
