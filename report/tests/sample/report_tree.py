"""The sample report tree as the renderer dumps it, and the texts a reader
of the XML and HTML renderings must get back from it."""

import codecs
import json
import subprocess


def _one_byte_at_a_time(error):
    # Every byte that is not part of a valid UTF-8 sequence stands alone.
    return ("?", error.start + 1)


codecs.register_error("qmvlk_report_qmark", _one_byte_at_a_time)


class Node:
    def __init__(self, data):
        self.name = bytes.fromhex(data["name"]).decode("ascii")
        self.attributes = [(bytes.fromhex(k).decode("ascii"), bytes.fromhex(v))
                           for k, v in data["attributes"]]
        self.children = [Node(child) for child in data["children"]]

    def raw(self, key):
        for k, v in self.attributes:
            if k == key:
                return v
        return b""

    def text(self, key):
        """The attribute as the HTML rendering shows it."""
        return self.raw(key).decode("utf-8", "surrogateescape")


def xml_text(raw):
    """An attribute value as an XML reader must read it back."""
    text = raw.decode("utf-8", "qmvlk_report_qmark")
    return "".join("?" if ord(c) < 0x20 or ord(c) == 0x7F else c for c in text)


def render(renderer, form):
    return subprocess.run([renderer, form], check=True, stdout=subprocess.PIPE).stdout


def sample_tree(renderer):
    return Node(json.loads(render(renderer, "tree")))
