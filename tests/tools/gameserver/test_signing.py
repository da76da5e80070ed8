"""Canonical text and signature of posts."""

import unittest
from urllib.parse import quote, urlencode

from tests.tools.gameserver.support import Client, ServerTestCase, sha256
from gameserver import protocol

# (URL-encoded body, canonical text the signature covers)
CANONICAL_CASES = [
    ("spin_id=7&bet=10%20coins&request_id=&timestamp=1700000000000000&attemptID=0",
     "attemptID=0\nbet=10 coins\nrequest_id=\nspin_id=7\ntimestamp=1700000000000000\n"),
    ("a=x%26y%3Dz", "a=x&y=z\n"),
    ("name=two+blanks%20here", "name=two blanks here\n"),
    ("name=Zo%C3%AB%20%E2%82%AC%F0%9F%98%80", "name=Zo\u00eb \u20ac\U0001F600\n"),
    ("k=1&k=2&j=0&k=3", "j=0\nk=3\n"),
    ("a=1&post_hash=abc&post_text=zzz", "a=1\n"),
    ("a=1&novalue&b=2", "a=1\nb=2\n"),
    ("a=1&_u=2&Z=3", "Z=3\n_u=2\na=1\n"),
    ("a%20b=1", "a%20b=1\n"),
    ("a=b=c", "a=b\n"),
    ("", ""),
]


class CanonicalText(unittest.TestCase):
    def test_table(self):
        for body, expected in CANONICAL_CASES:
            with self.subTest(body=body):
                self.assertEqual(protocol.canonical_text(body), expected)

    def test_fields_as_handlers_see_them_match_what_was_signed(self):
        form = protocol.last_values(protocol.parse_form("k=1&v=x%26y%3Dz&k=2&w=a=b"))
        self.assertEqual(form, {"k": "2", "v": "x&y=z", "w": "a"})


class SignedPosts(ServerTestCase):
    """The server accepts a post signed over the literal canonical text and
    refuses one signed over anything else."""

    CASES = [  # (fields of the post, canonical text with {rid} and {ts} for the common fields)
        ([("note", "a&b=c d")], "attemptID=0\nnote=a&b=c d\nrequest_id={rid}\ntimestamp={ts}\n{state}"),
        ([("name", "Zo\u00eb \u00e5\u00df")],
         "attemptID=0\nname=Zo\u00eb \u00e5\u00df\nrequest_id={rid}\ntimestamp={ts}\n{state}"),
        ([("x", "1"), ("x", "2")], "attemptID=0\nrequest_id={rid}\ntimestamp={ts}\n{state}x=2\n"),
    ]

    def _post(self, client, fields, canonical):
        rid, ts = client.request_id, str(client.server_time_us())
        body = urlencode(list(fields) + [("tracking_client_state", "lobby"), ("request_id", rid),
                                         ("timestamp", ts), ("attemptID", "0")], quote_via=quote)
        text = canonical.format(rid=rid, ts=ts, state="tracking_client_state=lobby\n")
        answer = self.server.request("POST", "a/tick.php",
                                     body + "&post_hash=" + sha256(client.salt + text))
        client.take_request_id(answer)
        return answer

    def test_literal_canonical_text_is_accepted(self):
        client = Client(self.server)
        client.login()
        for fields, canonical in self.CASES:
            with self.subTest(fields=fields):
                self.assertOk(self._post(client, fields, canonical))

    def test_bad_hash_is_refused_and_changes_nothing(self):
        client = Client(self.server)
        client.login()
        created = self.server.control("message", {"subject": "hello"})["created_time"]
        before = client.request_id
        cases = [
            ("wrong salt", dict(salt="not-the-salt")),
            ("a field sent after signing", dict(unsigned=[("extra", "1")])),
            ("a later value of a signed key", dict(unsigned=[("attemptID", "1")])),
        ]
        for name, kw in cases:
            with self.subTest(name):
                answer = client.post("a/tick.php", [("player_messages_read", str(created))], **kw)
                self.assertEqual(answer.status, 200)
                self.assertNotEqual(answer.meta["status"], "ok")
                self.assertEqual(answer.meta["status_reason"], "invalid post hash")
                self.assertEqual(answer.meta["next_request_id"], before)
        answer = client.post("a/tick.php")
        self.assertOk(answer)
        self.assertEqual(len(answer.meta["player_messages"]), 1)

    def test_post_of_no_known_session_needs_a_new_device_login(self):
        client = Client(self.server)
        client.login()
        answer = client.post("a/tick.php", salt="unknown", request_id="unknown")
        self.assertEqual((answer.status, answer.body), (401, "Invalid Device Session"))


if __name__ == "__main__":
    unittest.main()
