#!/usr/bin/env python3
"""The layout check on small trees of its own: what it must refuse and what it must let pass."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layout  # noqa: E402

TABLE = check_layout.parse_table(
    ["model=", "device=model", "uibase=model", "pages=uibase,device,model", "app=pages,uibase,device,model"])

# Every tree holds these headers; each case adds the file under test.
HEADERS = ["model/Code.h", "device/Link.h", "uibase/Texts.h", "pages/Page.h", "app/View.h"]


class LayoutCheck(unittest.TestCase):
    def errors(self, files, built=None):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**{h: "#pragma once\n" for h in HEADERS}, **files}.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            built = [p for p in files if p.endswith(".cpp")] if built is None else built
            return check_layout.check(root, [os.path.join(root, p) for p in built], TABLE)

    def test_includes_of_the_own_folder_and_of_the_folders_below_pass(self):
        self.assertEqual(self.errors({
            "pages/Page.cpp": '#include "pages/Page.h"\n#include "Page.h"\n#include "uibase/Texts.h"\n'
                              '#include "device/Link.h"\n#include <model/Code.h>\n#include <QWidget>\n'
                              '#include "ui_generated.h"\n// #include "app/View.h"\n',
        }), [])

    def test_an_include_that_points_up_or_sideways_is_named_with_file_and_line(self):
        cases = [
            ("up", "model/Code.cpp", '#include "model/Code.h"\n#include "app/View.h"\n',
             'model/Code.cpp:2: #include "app/View.h" reaches into app/, which model/ may not use '
             "(model/ may use its own files)"),
            ("sideways", "uibase/Texts.cpp", '#include "device/Link.h"\n',
             'uibase/Texts.cpp:1: #include "device/Link.h" reaches into device/, which uibase/ may not use '
             "(uibase/ may use its own files, model/)"),
            ("around the tree's top", "pages/Page.cpp", '  #  include "../app/View.h"\n',
             'pages/Page.cpp:1: #include "../app/View.h" reaches into app/'),
            ("in angle brackets", "device/Link.cpp", "#include <pages/Page.h>\n",
             "device/Link.cpp:1: #include <pages/Page.h> reaches into pages/"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                errors = self.errors({path: text})
                self.assertEqual(len(errors), 1, errors)
                self.assertTrue(errors[0].startswith(expected), errors[0])

    def test_a_file_outside_the_table_is_named(self):
        self.assertEqual(self.errors({"extra/Tool.cpp": "int main() {}\n"}),
                         ["extra/Tool.cpp: lies in no folder of the table in cmake/Layers.cmake"])

    def test_a_source_no_target_compiles_is_named_where_the_build_compiles_its_folder(self):
        files = {"model/Code.cpp": "", "model/Forgotten.cpp": "", "app/View.cpp": ""}
        self.assertEqual(self.errors(files, built=["model/Code.cpp"]),
                         ["model/Forgotten.cpp: no target compiles it; list it in model/CMakeLists.txt"])


if __name__ == "__main__":
    unittest.main()
