#!/usr/bin/env python3
"""Fails when two files of a source tree define one name at namespace scope.

Usage: check_type_names.py <source folder>

Two classes (structs, unions, enums) of one name at namespace scope in two
files are one entity to the linker: whichever definition a call site saw,
the code runs on the layout of the other (a one-definition violation the
linker does not report).  The same holds for two free functions of one name
and the same parameters with external linkage: the linker keeps one of them.
A type or helper that serves one file belongs in that file's unnamed
namespace or in its class.

What counts: definitions at global scope or inside named namespaces.  Not
counted: unnamed namespaces, static functions, members and nested types,
local types, explicit specialisations, and forward declarations.  Type
aliases are left out: an alias names another type and has no definition the
linker could mix up.

The scan is lexical (comments, strings and preprocessor lines are dropped,
braces are matched), which is enough for this code base's style.  Each
finding is printed as "<file>:<line>: <kind> <name> also defined at
<file>:<line>"; the exit status is 1 when there is any.
"""
import collections
import os
import re
import sys

TOKEN = re.compile(
    r"""(?P<ws>\s+)
      | (?P<comment>//[^\n]*|/\*.*?\*/)
      | (?P<raw>R"(?P<delim>[^(\s]{0,16})\(.*?\)(?P=delim)")
      | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
      | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
      | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
      | (?P<ident>[A-Za-z_]\w*)
      | (?P<punct>::|->|\[\[|\]\]|.)""",
    re.VERBOSE | re.DOTALL)

TYPE_KEYWORDS = {"class", "struct", "union", "enum"}
# Words that start a statement that is no function definition.
NOT_A_FUNCTION = {"return", "if", "else", "for", "while", "switch", "do", "case", "using", "typedef",
                  "namespace", "operator", "new", "delete", "sizeof", "decltype", "template",
                  "static_assert", "Q_DECLARE_METATYPE", "Q_DECLARE_FLAGS", "Q_DECLARE_OPERATORS_FOR_FLAGS"}
BUILTIN_TYPES = {"void", "bool", "char", "short", "int", "long", "float", "double", "signed", "unsigned",
                 "wchar_t", "char8_t", "char16_t", "char32_t", "auto", "const", "volatile"}


def drop_preprocessor(text):
    """Blanks every preprocessor line (with its continuations), keeping line numbers."""
    out = []
    continued = False
    for line in text.split("\n"):
        directive = continued or line.lstrip().startswith("#")
        continued = directive and line.endswith("\\")
        out.append("" if directive else line)
    return "\n".join(out)


def tokens(text):
    """(kind, text, line) of every token that matters."""
    line = 1
    for m in TOKEN.finditer(drop_preprocessor(text)):
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        value = m.group(0)
        if kind not in ("ws", "comment"):
            if kind in ("raw", "char"):
                kind = "string"
            yield kind, value, line
        line += value.count("\n")


def skip_balanced(toks, i, open_, close):
    """The index after the bracket that closes toks[i] (an opening bracket)."""
    depth = 0
    while i < len(toks):
        if toks[i][1] == open_:
            depth += 1
        elif toks[i][1] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def strip_head(stmt):
    """The statement without its template header and attributes."""
    i = 0
    while i < len(stmt):
        if stmt[i][1] == "template" and i + 1 < len(stmt) and stmt[i + 1][1] == "<":
            i = skip_angle(stmt, i + 1)
        elif stmt[i][1] == "[[":
            while i < len(stmt) and stmt[i][1] != "]]":
                i += 1
            i += 1
        elif stmt[i][1] in ("alignas", "__attribute__", "__declspec"):
            i = skip_balanced(stmt, i + 1, "(", ")")
        elif stmt[i][1] == "extern" and i + 1 < len(stmt) and stmt[i + 1][0] == "string":
            i += 2  # extern "C" (or another language) before one declaration
        else:
            break
    return stmt[i:]


def skip_angle(stmt, i):
    """The index after the '>' that closes stmt[i] ('<'), brackets inside counted."""
    depth = 0
    while i < len(stmt):
        t = stmt[i][1]
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif t == "(":
            i = skip_balanced(stmt, i, "(", ")") - 1
        i += 1
    return i


def type_head(stmt):
    """(kind, name, line) when the statement before '{' opens a class or enum body."""
    head = strip_head(stmt)
    if head and head[0][1] == "typedef":
        head = head[1:]
    if not head or head[0][1] not in TYPE_KEYWORDS:
        return None
    kind = head[0][1]
    rest = head[1:]
    if kind == "enum" and rest and rest[0][1] in ("class", "struct"):
        rest = rest[1:]
    # The name is the last identifier before the base list, the underlying
    # type or the body; attributes and export macros come before it.
    name = None
    i = 0
    while i < len(rest):
        kind_, text, line = rest[i]
        if text in (":", "{"):
            break
        if text == "[[":
            while i < len(rest) and rest[i][1] != "]]":
                i += 1
        elif text == "<":
            return ("specialization", None, None)
        elif text == "::":
            return ("nested", None, None)
        elif text == "(":
            return None  # a function returning the type
        elif kind_ == "ident" and text != "final":
            name = (text, line)
        i += 1
    if name is None:
        return ("anonymous", None, None)
    return (kind, name[0], name[1])


def function_head(stmt):
    """(name, parameter key, line) when the statement before '{' opens a free function's body."""
    head = strip_head(stmt)
    if not head or head[0][1] in NOT_A_FUNCTION or head[0][1] in TYPE_KEYWORDS:
        return None
    p = first_paren(head)
    if p is None or p < 2:
        return None  # no return type: a macro, a call or a constructor
    if any(t[1] in ("static", "=") for t in head[:p]):
        return None  # a helper of one file, or a value's initialiser
    kind, name, line = head[p - 1]
    if kind != "ident" or head[p - 2][1] in ("::", "~", ".", "->"):
        return None  # a member, a call or a destructor
    close = skip_balanced(head, p, "(", ")")
    params = parameter_key(head[p + 1:close - 1])
    return (name, params, line)


def first_paren(head):
    for i, t in enumerate(head):
        if t[1] == "(":
            return i
    return None


def parameter_key(params):
    """The parameters' types as text: names and default values dropped."""
    groups, current, depth = [], [], 0
    for t in params:
        if t[1] in ("(", "<", "["):
            depth += 1
        elif t[1] in (")", ">", "]"):
            depth -= 1
        if t[1] == "," and depth == 0:
            groups.append(current)
            current = []
        else:
            current.append(t)
    if current:
        groups.append(current)
    key = []
    for g in groups:
        if "=" in [t[1] for t in g]:
            g = g[:[t[1] for t in g].index("=")]
        typed = [t for t in g]
        if (len(typed) > 1 and typed[-1][0] == "ident" and typed[-1][1] not in BUILTIN_TYPES
                and typed[-2][1] != "::"):
            typed = typed[:-1]
        key.append(" ".join(t[1] for t in typed))
    return "(" + ", ".join(key) + ")"


def forward_declaration(stmt):
    """The name a statement "class X" (before its ';') declares, else None."""
    words = [t[1] for t in strip_head(stmt)]
    if words[:2] == ["enum", "class"] or words[:2] == ["enum", "struct"]:
        words = words[1:]
    if len(words) == 2 and words[0] in TYPE_KEYWORDS and re.match(r"[A-Za-z_]\w*$", words[1]):
        return words[1]
    return None


def definitions(path):
    """(kind, qualified name, parameters, line) of every type and function
    defined at namespace scope outside unnamed namespaces, and of every type
    declared there without its body (kind "declaration")."""
    with open(path, errors="replace") as f:
        toks = list(tokens(f.read()))
    found = []
    # Each open brace: ("ns", name) for a named namespace, ("anon",) for an
    # unnamed one, ("extern",) for a linkage block, ("other",) for any other
    # body (class, function, initialiser).
    scopes = []
    stmt = []

    def at_namespace_scope():
        return all(s[0] in ("ns", "extern") for s in scopes)

    def qualified(name):
        prefix = "::".join(s[1] for s in scopes if s[0] == "ns")
        return prefix + "::" + name if prefix else name

    def open_scope():
        if not at_namespace_scope():
            return ("other",)
        if sum((t[1] == "(") - (t[1] == ")") for t in stmt) > 0:
            return ("other",)  # a braced value inside parentheses
        words = [t[1] for t in strip_head(stmt)]
        if words[:1] == ["inline"]:
            words = words[1:]
        if words[:1] == ["namespace"]:
            names = [w for w in words[1:] if re.match(r"[A-Za-z_]", w) and w != "inline"]
            return ("ns", "::".join(names)) if names else ("anon",)
        if [t[1] for t in stmt[:1]] == ["extern"] and len(stmt) == 2 and stmt[1][0] == "string":
            return ("extern",)
        typed = type_head(stmt)
        if typed:
            kind, name, line = typed
            if name:
                found.append((kind, qualified(name), "", line))
        else:
            fn = function_head(stmt)
            if fn:
                name, params, line = fn
                found.append(("function", qualified(name), params, line))
        return ("other",)

    for kind, text, line in toks:
        if text == "{":
            scopes.append(open_scope())
            stmt = []
        elif text == "}":
            if scopes:
                scopes.pop()
            stmt = []
        elif text == ";":
            name = forward_declaration(stmt) if at_namespace_scope() else None
            if name:
                found.append(("declaration", qualified(name), "", stmt[-1][2]))
            stmt = []
        else:
            stmt.append((kind, text, line))
    return found


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(folder, name)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    where = collections.defaultdict(list)
    in_headers = set()
    for path in source_files(sys.argv[1]):
        for kind, name, params, line in definitions(path):
            if path.endswith(".h") and kind != "function":
                in_headers.add(name)
            if kind != "declaration":
                where[("function" if kind == "function" else "type", name, params)].append((path, line, kind))
    findings = []
    for (group, name, params), places in sorted(where.items()):
        path, line, kind = places[0]
        what = f"function {name}{params}" if group == "function" else f"{kind} {name}"
        for other, other_line, _ in places[1:]:
            if other != path:
                findings.append(f"{other}:{other_line}: {what} also defined at {path}:{line}")
        if group == "type" and path.endswith(".cpp") and name not in in_headers:
            findings.append(f"{path}:{line}: {what} serves this file only: it belongs in the file's "
                            "unnamed namespace")
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} finding(s): a name at namespace scope is one entity to the linker; "
              "move what serves one file into its unnamed namespace or its class")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
