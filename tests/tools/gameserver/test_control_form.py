"""Control calls from clients that can only post forms."""

import json
import unittest
from urllib.parse import urlencode

from tests.tools.gameserver.support import ServerTestCase


class ControlForm(ServerTestCase):
    def test_form_body_equals_json_body(self):
        cases = [  # (query, raw body, expected faults after the call)
            ("?form=1", urlencode({"json": json.dumps({"kind": "drop", "path": "a/tick.php"})}), 1),
            ("", json.dumps({"kind": "drop", "path": "a/tick.php"}), 1),
            ("?form=1", urlencode({"other": "{}"}), 0),  # no "json" field: an empty body
        ]
        for query, raw, faults in cases:
            with self.subTest(query=query, raw=raw):
                self.server.control("fault/clear")
                answer = self.server.request("POST", "_control/fault" + query, raw)
                state = self.server.control("state", method="GET")
                self.assertEqual(len(state["faults"]), faults, answer.body)


if __name__ == "__main__":
    unittest.main()
