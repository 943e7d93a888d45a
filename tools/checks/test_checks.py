#!/usr/bin/env python3
"""The structure checks on small source trees: what each must find, and what
it must leave alone so that it raises no false alarm on this code base's
style."""
import contextlib
import io
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402
import check_type_names  # noqa: E402

TABLE = """\
# lowest first
base      core
base/ui   qt
controls  qt
song      core
shell     qt
"""


class SourceTree:
    """A temporary source folder of the given files (path -> text)."""

    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(textwrap.dedent(text))

    def run(self, main, *args):
        """The check's exit status and printed findings (the summary line dropped)."""
        out = io.StringIO()
        saved = sys.argv
        sys.argv = ["check", self.root, *args]
        try:
            with contextlib.redirect_stdout(out):
                status = main()
        finally:
            sys.argv = saved
        lines = [line.replace(self.root + "/", "") for line in out.getvalue().splitlines()]
        return status, [line for line in lines if ":" in line.split(" ")[0]]


class TypeNames(unittest.TestCase):
    def findings(self, files):
        tree = SourceTree(files)
        self.addCleanup(tree.dir.cleanup)
        status, lines = tree.run(check_type_names.main)
        self.assertEqual(status, 1 if lines else 0)
        return lines

    def test_two_types_of_one_name_are_found_wherever_they_stand(self):
        cases = [
            ("global structs", "struct TInfo { int A; };", "struct TInfo { double B; };", "struct TInfo"),
            ("named namespace", "namespace N { class TBox {}; }", "namespace N {\nclass TBox final : public TBase {};\n}",
             "class N::TBox"),
            ("nested namespaces", "namespace A::B { enum class TKind : int { X }; }",
             "namespace A { namespace B { enum TKind { Y }; } }", "enum A::B::TKind"),
            ("class template", "template <class T>\nclass TList { T* F; };", "class TList {};", "class TList"),
            ("union", "union TCell { int I; float F; };", "union TCell { char C; };", "union TCell"),
        ]
        for label, first, second, what in cases:
            with self.subTest(label):
                lines = self.findings({"a/One.h": first, "b/Two.h": second})
                self.assertEqual(len(lines), 1, lines)
                self.assertRegex(lines[0], rf"^b/Two.h:\d+: {what} also defined at a/One.h:\d+$")

    def test_what_one_file_owns_is_no_finding(self):
        cases = {
            "unnamed namespaces": ("namespace {\nstruct TRow { int A; };\n}", "namespace {\nstruct TRow { int B; };\n}"),
            "nested types": ("class TA { struct TRow { int A; }; };", "class TB { struct TRow { int B; }; };"),
            "local types": ("void F() { struct TRow { int A; }; }", "int G() { struct TRow { int B; }; return 0; }"),
            "specialisations": ("namespace std { template <> struct hash<TA> { }; }",
                                "namespace std { template <> struct hash<TB> { }; }"),
            "declarations": ("class TRow;\nstruct TRow* Make();", "class TRow;"),
            "overloads": ("void Put(int value) {}", "void Put(const std::string& text) {}"),
            "static helpers": ("static int Twice(int v) { return 2 * v; }", "static int Twice(int w) { return w + w; }"),
            "members": ("int TA::Size() const { return 1; }", "int TB::Size() const { return 2; }"),
            "comments and strings": ('// struct TRow { };\nconst char* T = "struct TRow {";',
                                     "/* struct TRow { }; */"),
            "preprocessor": ("#define ROW struct TRow { \\\n int A; }", "#if 0\n#endif"),
            "default arguments": ("void Run(const TOpts& o = {});\nvoid Run(const TOpts& o) {}", "void Other() {}"),
        }
        in_sources = ("unnamed namespaces", "local types", "static helpers", "members")
        for label, (first, second) in cases.items():
            ext = ".cpp" if label in in_sources else ".h"
            with self.subTest(label):
                self.assertEqual(self.findings({"a/One" + ext: first, "b/Two" + ext: second}), [])

    def test_one_function_defined_twice_is_found(self):
        lines = self.findings({
            "a/One.cpp": "int Clamp(int value, int low, int high)\n{\n    return value;\n}\n",
            "b/Two.h": "inline int Clamp(int v, int lo = 0, int hi = 9) { return v; }\n",
        })
        self.assertEqual(lines, ["b/Two.h:1: function Clamp(int, int, int) also defined at a/One.cpp:1"])

    def test_a_source_files_own_class_outside_its_unnamed_namespace_is_found(self):
        lines = self.findings({
            "a/Form.h": "class TFormRows;\nclass TForm { TFormRows* FRows; };\n",
            "a/Form.cpp": "class TFormRows {};\n\nclass THelper : public TBase {\n};\n",
        })
        self.assertEqual(lines, ["a/Form.cpp:3: class THelper serves this file only: it belongs in the file's "
                                 "unnamed namespace"])


class Layers(unittest.TestCase):
    def findings(self, files):
        tree = SourceTree(files)
        self.addCleanup(tree.dir.cleanup)
        table = os.path.join(tree.root, "layers.txt")
        with open(table, "w") as f:
            f.write(TABLE)
        status, lines = tree.run(check_layers.main, table)
        self.assertEqual(status, 1 if lines else 0)
        return [line.replace(table, "layers.txt") for line in lines]

    def test_includes_of_the_own_and_lower_folders_pass(self):
        self.assertEqual(self.findings({
            "base/Text.h": '#include <string>\n#include "base/Other.h"\n#include "MusicGlyphs.h"\n',
            "base/ui/Dialog.cpp": '#include "base/ui/Dialog.h"\n#include "base/Text.h"\n#include <QDialog>\n',
            "song/Song.cpp": '#include "base/Text.h"\n#include <sanitizer/asan_interface.h>\n',
            "shell/Main.cpp": '#include "song/Song.h"\n#include "controls/Button.h"\n#include <QtCore/QString>\n',
        }), [])

    def test_each_rule_names_file_line_and_rule(self):
        lines = self.findings({
            "song/Song.cpp": '#include "song/Song.h"\n#include "base/Text.h"\n#include <QString>\n',
            "song/Part.h": '#pragma once\n#include "base/ui/Dialog.h"\n',
            "base/Text.cpp": '#include "song/Song.h"\n',
            "controls/Button.cpp": '#include "shell/Main.h"\n#include "../shell/Other.h"\n',
            "engine/Engine.cpp": '#include "base/Text.h"\n',
        })
        self.assertEqual(sorted(lines), sorted([
            "song/Song.cpp:3: includes <QString>: song is a core folder (plain C++, no Qt)",
            'song/Part.h:2: includes "base/ui/Dialog.h": song is a core folder and base/ui a Qt folder',
            'base/Text.cpp:1: includes "song/Song.h": base may not include song, a higher layer (layers.txt)',
            'controls/Button.cpp:1: includes "shell/Main.h": controls may not include shell, a higher layer '
            "(layers.txt)",
            'controls/Button.cpp:2: includes "../shell/Other.h": controls may not include shell, a higher layer '
            "(layers.txt)",
            "engine/Engine.cpp:1: the folder engine is not listed in layers.txt",
        ]))


if __name__ == "__main__":
    unittest.main()
