#!/usr/bin/python3
"""The page check of the hostile walk: reads a manifest of answer pages (one "FILE<TAB>LABEL" a line)
and parses every page with html5lib in this one process. It prints "LABEL<TAB>PROBLEM" for every
page that holds something a hostile value made:
- an element named brzel, or any element with an attribute brzattr;
- a call of brzmark in the code of a script element, an event-handler attribute or a javascript:
  address (text inside the script's strings and comments does not count);
- a script string that holds a raw "<" of a value's markup (a page script writing it would make it);
and pages that are not UTF-8. Exits 0 when no page has a problem, 1 otherwise, 2 without html5lib."""
import re
import sys

try:
    import html5lib
except ImportError:
    print("python3-html5lib is not installed (tools/install-deps)", file=sys.stderr)
    sys.exit(2)

NS = "{http://www.w3.org/1999/xhtml}"
MARK = re.compile(r"\bbrzmark\b")
URL_ATTRIBUTES = {"href", "src", "action", "formaction", "background", "data", "lowsrc", "dynsrc", "xlink:href"}
REGEX_BEFORE = set("(,=:[!&|?{};+-*%<>~^")


def split_script(source):
    """The script's code with strings, comments and regular expressions blanked, and its strings."""
    code, strings = [], []
    i, n = 0, len(source)
    last = ""  # the last code character that is not blank
    while i < n:
        c = source[i]
        if source.startswith("//", i) or source.startswith("<!--", i) or source.startswith("-->", i):
            end = source.find("\n", i)
            i = n if end < 0 else end
            continue
        if source.startswith("/*", i):
            end = source.find("*/", i + 2)
            i = n if end < 0 else end + 2
            code.append(" ")
            continue
        if c in "'\"`" or (c == "/" and (last == "" or last in REGEX_BEFORE)):
            quote = c
            j = i + 1
            in_class = False
            while j < n:
                d = source[j]
                if d == "\\":
                    j += 2
                    continue
                if quote == "/" and d == "[":
                    in_class = True
                elif quote == "/" and d == "]":
                    in_class = False
                elif d == quote and not in_class:
                    break
                elif d == "\n" and quote != "`":
                    break
                j += 1
            strings.append(source[i + 1:j])
            code.append(" ")
            last = "a"
            i = j + 1
            continue
        code.append(c)
        if not c.isspace():
            last = c
        i += 1
    return "".join(code), strings


def script_problems(where, source):
    code, strings = split_script(source)
    problems = []
    if MARK.search(code):
        problems.append("%s runs brzmark" % where)
    for s in strings:
        if "brzattr" in s and re.search(r"<\s*[a-zA-Z!/]", s):
            problems.append("%s holds raw markup of a value in a string: %.80r" % (where, s))
            break
    return problems


def page_problems(data):
    problems = []
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        problems.append("not UTF-8 at byte %d: %r" % (e.start, data[max(0, e.start - 40):e.start + 8]))
        text = data.decode("utf-8", errors="replace")
    tree = html5lib.parse(text, treebuilder="etree", namespaceHTMLElements=True)
    for el in tree.iter():
        tag = el.tag.replace(NS, "") if isinstance(el.tag, str) else ""
        if "brzel" in tag.lower():
            problems.append("an element <%s> made by a value" % tag)
        for name, value in el.attrib.items():
            lower = name.lower() if isinstance(name, str) else str(name)
            if "brzattr" in lower or "brzel" in lower:
                problems.append("an attribute %s on <%s> made by a value" % (name, tag))
            elif lower.startswith("on"):
                problems += script_problems("<%s %s>" % (tag, name), value)
            elif lower in URL_ATTRIBUTES or lower == "style":
                stripped = re.sub(r"[\x00-\x20]", "", value).lower()
                if stripped.startswith("javascript:") or "expression(" in stripped:
                    problems += script_problems("<%s %s=javascript:>" % (tag, name), value.split(":", 1)[-1])
        if tag == "script" and "src" not in el.attrib:
            problems += script_problems("<script>", el.text or "")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    with open(argv[1], encoding="utf-8") as manifest:
        for line in manifest:
            path, _, label = line.rstrip("\n").partition("\t")
            with open(path, "rb") as f:
                problems = page_problems(f.read())
            for problem in dict.fromkeys(problems):
                print("%s\t%s\t%s" % (label, problem, path))
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
