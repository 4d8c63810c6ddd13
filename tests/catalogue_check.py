#!/usr/bin/env python3
"""The catalogues' check: po/vontrel.pot is what vontrel-pot writes from the text table, every
catalogue present passes `msgfmt --check` and translates every text of the template, and every
key the code asks for by name is in the template.

    catalogue_check.py SOURCE-DIR VONTREL-POT
"""
import os
import re
import subprocess
import sys
import tempfile


def fail(problems):
    for p in problems:
        print("catalogue check: " + p, file=sys.stderr)
    sys.exit(1)


def contexts(pot_text):
    return set(re.findall(r'^msgctxt "((?:[^"\\]|\\.)*)"$', pot_text, re.M))


def asked_keys(source):
    """The keys in the first argument of every lang(...), lang_(...) and .plural(...) call."""
    keys = {}
    call = re.compile(r'(?:\blang_?|\.plural)\s*\(')
    literal = re.compile(r'"((?:[^"\\]|\\.)*)"')
    for folder, _, files in os.walk(os.path.join(source, "src")):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            text = open(path, encoding="utf-8").read()
            for m in call.finditer(text):
                depth, i = 0, m.end()
                while i < len(text):
                    c = text[i]
                    if c == '"':
                        end = literal.match(text, i)
                        i = end.end() if end else i + 1
                        continue
                    if c in "([{":
                        depth += 1
                    elif c in ")]}":
                        if depth == 0:
                            break
                        depth -= 1
                    elif c == "," and depth == 0:
                        break
                    i += 1
                argument = text[m.end():i]
                # A key built from pieces ("hurt_" + name) cannot be checked here.
                if "+" in argument:
                    continue
                for key in literal.findall(argument):
                    keys.setdefault(key, "%s:%d" % (os.path.relpath(path, source),
                                                    text.count("\n", 0, m.start()) + 1))
    return keys


def main():
    source, make_pot = sys.argv[1], sys.argv[2]
    po_dir = os.path.join(source, "po")
    template = os.path.join(po_dir, "vontrel.pot")
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "vontrel.pot")
        subprocess.run([make_pot, fresh], check=True)
        if open(fresh, "rb").read() != open(template, "rb").read():
            problems.append("po/vontrel.pot differs from the text table in src/view/i18n.cpp: "
                            "run scripts/update-catalogues.sh")
    pot_text = open(template, encoding="utf-8").read()
    known = contexts(pot_text)
    for key, where in sorted(asked_keys(source).items()):
        if key not in known:
            problems.append('%s asks for the text "%s", which po/vontrel.pot lacks' % (where, key))
    catalogues = sorted(f for f in os.listdir(po_dir) if f.endswith(".po"))
    for name in ["vontrel.pot"] + catalogues:
        path = os.path.join(po_dir, name)
        run = subprocess.run(["msgfmt", "--check", "--statistics", "-o", os.devnull, path],
                             capture_output=True, text=True)
        if run.returncode != 0:
            problems.append("msgfmt --check fails on po/%s:\n%s" % (name, run.stderr.strip()))
            continue
        if name == "vontrel.pot":
            continue
        # "N translated messages." and nothing fuzzy or untranslated.
        if "fuzzy" in run.stderr or "untranslated" in run.stderr:
            problems.append("po/%s is incomplete: %s" % (name, run.stderr.strip()))
        code = name[:-3]
        if not re.search(r'^"Language: %s\\n"$' % re.escape(code), open(path, encoding="utf-8").read(),
                         re.M):
            problems.append('po/%s lacks the header "Language: %s"' % (name, code))
        # Every entry of the template is in the catalogue (msgcmp counts an untranslated one
        # as missing).
        cmp = subprocess.run(["msgcmp", path, template], capture_output=True, text=True)
        if cmp.returncode != 0:
            lines = cmp.stderr.strip().splitlines()
            problems.append("po/%s does not translate every text of the template:\n%s"
                            % (name, "\n".join(lines[:8] + (["..."] if len(lines) > 8 else []))))
    if problems:
        fail(problems)
    print("catalogue check: the template and %d catalogues are complete" % len(catalogues))


if __name__ == "__main__":
    main()
