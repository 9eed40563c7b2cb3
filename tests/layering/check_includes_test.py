#!/usr/bin/env python3
"""The include checker finds each kind of wrong arrow, names its file and line, and passes the
arrows that point down."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_includes  # noqa: E402

ORDER = ["core", "analytics", "audio", "presentation", "ads", "levelrun", "track", "promo",
         "menus", "consent"]


def tree(files):
    """A src/ folder holding the given files ({path: text})."""
    root = tempfile.TemporaryDirectory()
    for rel, text in files.items():
        path = pathlib.Path(root.name, rel)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return root


class CheckIncludes(unittest.TestCase):
    def problems(self, files):
        with tree(files) as root:
            return check_includes.check(pathlib.Path(root), ORDER)

    def test_arrows_that_point_down_pass(self):
        self.assertEqual(self.problems({
            "core/a.h": '#include "platform/scene/engine.h"\n#include <vector>\n',
            "levelrun/b.cpp": '#include "core/a.h"\n#include "presentation/c.h"\n',
            "consent/c.cpp": '#include "menus/m.h"\n',
            "backends/d.cpp": '#include <sqlite3.h>\n#include "platform/p.h"\n',
            "platform/physics/w.cpp": '#include <btBulletDynamicsCommon.h>\n',
            "platform/physics/w_internal.h": "#include <btBulletDynamicsCommon.h>\n",
            "platform/physics/w_impl.h": '#include "platform/physics/w_internal.h"\n',
            "platform/physics/v.cpp": '#include "platform/physics/w_impl.h"\n',
            "desktop/w_internal.h": "#include <SDL.h>\n",
            "desktop/s.h": '#include "desktop/w_internal.h"\n',
            "desktop/s.cpp": '#include "desktop/s.h"\n#include "backends/d.h"\n',
            "app/play_main.cpp": '#include "desktop/p.h"\n',
            "app/bot.cpp": '#include "content/x.h"\n#include "backends/y.h"\n',
        }), [])

    def test_each_wrong_arrow_is_named_with_its_file_and_line(self):
        cases = [
            ({"presentation/f.cpp": '#include "core/a.h"\n#include "levelrun/main_script.h"\n'},
             "src/presentation/f.cpp:2: presentation may not include"),
            ({"ads/r.cpp": '#include "backends/local_ad_network.h"\n'},
             "src/ads/r.cpp:1: ads may not include"),
            ({"core/c.cpp": '#include "consent/user_consent.h"\n'},
             "src/core/c.cpp:1: core may not include"),
            ({"backends/b.cpp": '#include "core/data_storage.h"\n'},
             "src/backends/b.cpp:1: backends may not include"),
            ({"content/c.cpp": '#include "desktop/window.h"\n'},
             "src/content/c.cpp:1: content may not include"),
            ({"app/bot.cpp": '#include "desktop/play_session.h"\n'},
             "src/app/bot.cpp:1: app may not include"),
            ({"track/t.h": "#pragma once\n#include <btBulletDynamicsCommon.h>\n"},
             "src/track/t.h:2: track may not include the third-party header"),
            ({"platform/vehicle/v.h": "#pragma once\n#include <BulletDynamics/Vehicle/v.h>\n"},
             "src/platform/vehicle/v.h:2: a platform header may not include the third-party"),
            ({"platform/physics/w_internal.h": "#include <btBulletDynamicsCommon.h>\n",
              "platform/vehicle/v.cpp": '#include "platform/physics/w_internal.h"\n'},
             'src/platform/vehicle/v.cpp:1: "platform/physics/w_internal.h" includes a '
             "third-party header and is internal to platform/physics"),
            ({"content/c.cpp": "#include <SDL2/SDL.h>\n"},
             "src/content/c.cpp:1: content may not include the third-party header"),
            ({"ads/r.cpp": '#include "../backends/local_ad_network.h"\n'},
             "src/ads/r.cpp:1: \"../backends/local_ad_network.h\" climbs out"),
            ({"desktop/w_internal.h": "#include <GL/glcorearb.h>\n",
              "desktop/s.h": '#include "desktop/w_internal.h"\n',
              "app/play_script.cpp": '#include "desktop/s.h"\n'},
             'src/app/play_script.cpp:1: "desktop/s.h" includes a third-party header'),
            ({"desktop/shader.h": "#pragma once\n#include <GL/glcorearb.h>\n"},
             "src/desktop/shader.h:2: a desktop header may not include the third-party header"),
            ({"desktop/window.h": "#pragma once\n\n#include <SDL.h>\n"},
             "src/desktop/window.h:3: a desktop header may not include the third-party header"),
            ({"backends/store.h": "#include <sqlite3.h>\n"},
             "src/backends/store.h:1: a backends header may not include the third-party header"),
            ({"sound/a.cpp": "\n"}, "src/sound/a.cpp: in no layer"),
        ]
        for files, expected in cases:
            with self.subTest(expected=expected):
                problems = self.problems(files)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(expected), problems[0])


if __name__ == "__main__":
    unittest.main()
