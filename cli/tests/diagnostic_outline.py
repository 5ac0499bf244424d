#!/usr/bin/env python3
"""The outline of a device's diagnostic records, for golden comparison.

Usage: diagnostic_outline.py OUTPUT

OUTPUT is what qmvlk-diagnostics wrote for OPERATION_READ_DEVICE_DIAGNOSTIC_INFO,
read with python's own json module (so that any reader of the report can
read it). Printed, as one JSON list, one entry per record of the device's
root, in order:
  "name"       the structure name, "variation" when the record has one;
  "errors"     a command-status record's "NAME=VALUE" texts;
  "members"    how many member records the structure holds;
  "annotated"  per member that carries more than its walked entries: its
               meaning ("name=value"), status, offset and size when it is
               a member the visit built itself, the device its association
               entry names, and its bit and index records as
               "VALUE meaning status" or "VALUE -> device number" followed
               by the record's meaning and status when it has them (a
               meaning that names a device as "name=#number").
"""
import json
import sys

WALKED = {"ATTR_NAME_NAME", "ATTR_NAME_TYPE", "ATTR_NAME_OFFSET", "ATTR_NAME_SIZE", "ATTR_NAME_VALUE"}


# The members a visit builds itself after the walked ones.
BUILT_WORD_ARRAYS = {"wExtendedSpareToReplaceMap", "wExtendedRemapCount", "wExtendedPairedDrive"}


def device(key):
    return key.get("ATTR_NAME_DEVICE_NUMBER", "?") if isinstance(key, dict) else "?"


def meaning(values):
    meta = values.get("ATTR_NAME_META_VALUE")
    if meta is None:
        return None
    value = "#%s" % device(meta[1]) if isinstance(meta[1], dict) else meta[1]
    return "%s=%s" % (meta[0], value)


def bit_text(bit):
    values = bit["values"]
    text = values.get("ATTR_NAME_VALUE", "")
    if "ATTR_NAME_ASSOCIATION" in values:
        parts = ["%s -> %s" % (text, device(values["ATTR_NAME_ASSOCIATION"]))]
        if meaning(values) is not None:
            parts.append(meaning(values))
    else:
        parts = [text, meaning(values) or ""]
    if "ATTR_NAME_STATUS" in values:
        parts.append(values["ATTR_NAME_STATUS"])
    return " ".join(parts)


def outline(record):
    values = record["values"]
    entry = {"name": values.get("ATTR_NAME_NAME", "")}
    if "ATTR_NAME_VARIATION" in values:
        entry["variation"] = values["ATTR_NAME_VARIATION"]
    children = record.get("children", [])
    errors = [c for c in children if c["name"] == "ATTR_NAME_ERROR"]
    if errors:
        entry["errors"] = ["%s=%s" % (e["values"]["ATTR_NAME_NAME"], e["values"]["ATTR_NAME_VALUE"]) for e in errors]
        return entry
    members = [c for c in children if c["name"] == "ATTR_NAME_MEMBER"]
    entry["members"] = len(members)
    annotated = {}
    for member in members:
        v = member["values"]
        extra = set(v) - WALKED
        bits = member.get("children", [])
        name = v.get("ATTR_NAME_NAME", "")
        built = name.startswith("bExtended") or name in BUILT_WORD_ARRAYS
        if not extra and not bits and not built:
            continue
        note = {}
        if meaning(v) is not None:
            note["meaning"] = meaning(v)
        if "ATTR_NAME_STATUS" in v:
            note["status"] = v["ATTR_NAME_STATUS"]
        if "ATTR_NAME_ASSOCIATION" in v:
            note["association"] = device(v["ATTR_NAME_ASSOCIATION"])
        if built:
            note["offset"] = v.get("ATTR_NAME_OFFSET")
            note["size"] = v.get("ATTR_NAME_SIZE")
        if bits:
            note["bits"] = [bit_text(b) for b in bits]
        annotated[v.get("ATTR_NAME_NAME", "")] = note
    if annotated:
        entry["annotated"] = annotated
    return entry


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        report = json.load(f)
    root = report["result"]["ATTR_NAME_DIAGNOSTIC_DATA"]
    json.dump([outline(r) for r in root.get("children", [])], sys.stdout, indent=1, sort_keys=True)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
