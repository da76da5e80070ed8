"""Seeded friends, their gift to a new player, the profile's join time, top
win and favourite game, level labels on the list rows, and the profile
pictures at the picture address."""

import struct

from tests.tools.gameserver.support import Client, ServerTestCase

START = 50000.0


class People(ServerTestCase):
    def test_seeded_friends_rank_by_wins_and_the_first_gifts_a_new_player_once(self):
        self.server.control("reset")
        seeded = self.server.control("friends", {"count": 3})["friends"]
        self.assertEqual([f["name"] for f in seeded], ["Ada Lovell", "Bo Marsh", "Cy Rennet"])
        client = Client(self.server)
        client.login()
        inbox = client.post("a/get_player_inbox_messages.php").data["player_inbox_messages"]
        (gift,) = inbox.values()
        self.assertEqual((gift["Subject"], gift["From_Name"], gift["From_FB_ID"], gift["Coins"]),
                         ("Player Coins Gift", "Ada Lovell", "fb-friend-1", 1000.0))
        board = client.post("a/get_totalwins_leaderboard.php").data["leaderboard"]
        rows = list(board.values())
        self.assertEqual([r["Name"] for r in rows[:3]], ["Ada Lovell", "Bo Marsh", "Cy Rennet"])
        # 60,000 points is level 11 of the table (500 n (n - 1) points start level n), named by its
        # category of four levels: Chrome 1-4, Bronze 5-8, Silver 9-12.
        self.assertEqual(rows[0]["Level_Value"], "Silver 11")
        friends = client.post("a/my_friends.php").data["facebook_friends_in_game"]
        self.assertEqual(sorted(f["ID"] for f in friends.values()), ["fb-friend-1", "fb-friend-2", "fb-friend-3"])
        again = Client(self.server, "device-B")
        again.login()
        self.assertEqual(len(self.server.control("friends", {"count": 3})["friends"]), 3)  # no second seeding

    def test_the_profile_tells_join_time_top_win_and_favourite_game(self):
        self.server.control("reset")
        client = Client(self.server)
        client.login()
        info = client.post("a/get_player_info.php", [("player_id", client.player_id)]).data["player_info"]
        self.assertGreater(info["Joined_Time"], 0)
        self.assertEqual((info["Top_Win"], info["Favorite_Game_Name"]), (0.0, "null"))

    def test_pictures_are_square_pngs_of_known_ids_only(self):
        self.server.control("reset")
        self.server.control("friends", {"count": 1})
        cases = [("fb-friend-1", "74", 200, 74), ("fb-friend-1", "200", 200, 200), ("fb-nobody", "74", 404, None),
                 ("fb-friend-1", "75", 400, None)]
        for social_id, width, status, size in cases:
            with self.subTest(social_id=social_id, width=width):
                conn = self.server.connection()
                try:
                    conn.request("GET", "/pictures/%s/picture?type=square&width=%s&height=%s" % (social_id, width, width))
                    resp = conn.getresponse()
                    raw = resp.read()
                finally:
                    conn.close()
                self.assertEqual(resp.status, status)
                if size is not None:
                    self.assertTrue(raw.startswith(b"\x89PNG"), raw[:8])
                    self.assertEqual(struct.unpack(">II", raw[16:24]), (size, size))
