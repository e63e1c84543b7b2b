#!/usr/bin/env python3
"""The display texts of the catalog (data/Profile) and their English.

Walks the catalog from general.xml the way the program loads it and writes
the texts a user sees (category names, profile names and descriptions, the
display items of every list) into the context "catalog" of
translations/catalog_en.ts. Translations already in the file are kept, a new
text gets an unfinished entry to translate, a text no longer in the catalog
is kept as vanished. Other contexts of the file are left as they are.

  scripts/catalog-texts.py            update the file
  scripts/catalog-texts.py --check    change nothing; fail (exit 1) when the
                                      file is out of date or a text has no
                                      finished translation

Texts made only of ASCII characters read the same in English and are left out.
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTEXT = "catalog"
TEXT_ELEMENTS = ("full_name", "desc", "sample_rate")
LIST_ATTRIBUTE = "items"


def comma_items(text):
    """The catalog's comma-list rule: commas and blanks separate items,
    double quotes protect (a doubled quote inside stands for one)."""
    items, i, n = [], 0, len(text)
    nul = text.find("\0")
    if nul >= 0:
        n = nul

    def blank(c):
        return 1 <= ord(c) <= 32

    while i < n and blank(text[i]):
        i += 1
    while i < n:
        item = ""
        if text[i] == '"':
            i += 1
            while i < n:
                if text[i] == '"':
                    if i + 1 < n and text[i + 1] == '"':
                        item += '"'
                        i += 2
                        continue
                    i += 1
                    break
                item += text[i]
                i += 1
        else:
            start = i
            while i < n and ord(text[i]) > 32 and text[i] != ",":
                i += 1
            item = text[start:i]
        items.append(item)
        while i < n and blank(text[i]):
            i += 1
        if i < n and text[i] == ",":
            if i == n - 1:
                items.append("")
            i += 1
            while i < n and blank(text[i]):
                i += 1
    return items


def file_path(folder, href):
    return os.path.join(folder, href.replace("\\", "/"))


def texts_of_element(element, texts):
    for e in element.iter():
        if e.tag in TEXT_ELEMENTS and e.text:
            texts.append(e.text)
        if LIST_ATTRIBUTE in e.attrib:
            texts.extend(comma_items(e.attrib[LIST_ATTRIBUTE]))
        if "viewname" in e.attrib:
            texts.append(e.attrib["viewname"])


def catalog_texts(folder):
    """Every display text, in the order the loader meets it, once each."""
    texts, seen_files = [], set()

    def read(href):
        path = file_path(folder, href)
        if path in seen_files or not os.path.isfile(path):
            return None
        seen_files.add(path)
        root = ET.parse(path).getroot()
        texts_of_element(root, texts)
        return root

    general = ET.parse(os.path.join(folder, "general.xml")).getroot()
    texts.append(general.findtext("name", ""))
    texts_of_element(general, texts)
    for ref in general.iter("profile"):
        profile = read(ref.get("href", ""))
        if profile is None:
            continue
        for entry in profile.iter("entry"):
            read(entry.get("href", ""))
    ordered = []
    for text in texts:
        if text and not text.isascii() and text not in ordered:
            ordered.append(text)
    return ordered


class Message:
    def __init__(self, source, translation="", kind="unfinished"):
        self.source, self.translation, self.kind = source, translation, kind


def read_ts(path):
    """The contexts of a .ts file in order: name -> list of Message."""
    contexts = {}
    if not os.path.exists(path):
        return contexts
    for context in ET.parse(path).getroot().iter("context"):
        messages = contexts.setdefault(context.findtext("name", ""), [])
        for m in context.iter("message"):
            t = m.find("translation")
            kind = t.get("type", "") if t is not None else "unfinished"
            messages.append(Message(m.findtext("source", ""), (t.text or "") if t is not None else "", kind))
    return contexts


def updated_catalog(old, texts):
    known = {m.source: m for m in old}
    messages = [known.get(text, Message(text)) for text in texts]
    for m in messages:
        if m.kind == "vanished":
            m.kind = "" if m.translation else "unfinished"
    for m in old:
        if m.source not in texts and m.translation:
            m.kind = "vanished"
            messages.append(m)
    return messages


def ts_text(contexts):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           '<TS version="2.1" language="en" sourcelanguage="zh_CN">']
    for name, messages in contexts.items():
        out += ["<context>", "    <name>%s</name>" % escape(name)]
        for m in messages:
            kind = ' type="%s"' % m.kind if m.kind else ""
            out += ["    <message>",
                    "        <source>%s</source>" % escape(m.source),
                    "        <translation%s>%s</translation>" % (kind, escape(m.translation)),
                    "    </message>"]
        out.append("</context>")
    out.append("</TS>")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="change nothing, fail when a text lacks English")
    parser.add_argument("--catalog", default=os.path.join(ROOT, "data", "Profile"))
    parser.add_argument("--ts", default=os.path.join(ROOT, "translations", "catalog_en.ts"))
    args = parser.parse_args()

    contexts = read_ts(args.ts)
    catalog = updated_catalog(contexts.get(CONTEXT, []), catalog_texts(args.catalog))
    contexts = {CONTEXT: catalog, **{k: v for k, v in contexts.items() if k != CONTEXT}}
    text = ts_text(contexts)

    if not args.check:
        with open(args.ts, "w", encoding="utf-8") as f:
            f.write(text)
        missing = [m for m in catalog if m.kind == "unfinished"]
        print("%s: %d texts, %d to translate" % (args.ts, len(catalog), len(missing)))
        return 0

    problems = ["no finished English for: " + m.source
                for ms in contexts.values() for m in ms if m.kind == "unfinished" or
                (m.kind != "vanished" and not m.translation.strip())]
    current = open(args.ts, encoding="utf-8").read() if os.path.exists(args.ts) else ""
    if current != text:
        problems.append("%s is out of date: run scripts/catalog-texts.py" % args.ts)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
