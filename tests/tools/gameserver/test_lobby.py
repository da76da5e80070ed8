"""What the lobby reads of the server: the game list by the player's level,
the loyalty bonus that accrues between claims, and the daily wheel's week of
streak values, its cards of the day and the spin an offer sells."""

import unittest

from tests.tools.gameserver.support import Client, ServerTestCase

START = 50000.0
LOYALTY_MAX, LOYALTY_PER_HOUR = 2500.0, 10000.0
# Coins the loyalty bonus may accrue while a test's requests run (2.8 a second).
DRIFT = 20


class Lobby(ServerTestCase):
    server_args = ("--seed", "3")

    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()

    def balance(self, answer):
        return float(answer.meta["stats"]["Balance_Coins"])

    def assertLedgerKept(self):
        ledger = self.server.control("ledger?player_id=" + self.client.player_id, method="GET")["ledger"]
        self.assertTrue(ledger["consistent"], ledger)

    def test_a_game_is_available_once_the_player_reaches_its_level(self):
        # With Nightmarrow listed at level 2, "Chrome 2" (reached at 1,000 points: 500 n (n - 1)), it opens
        # there; the others stay at level 1.
        self.server.control("game", {"game": "nightmarrow", "min_level": 2})
        for points, nightmarrow in ((0, False), (999, False), (1000, True)):
            with self.subTest(points=points):
                self.server.control("player", {"points": points})
                games = self.client.post("a/tick.php").meta["games_list"]
                self.assertEqual(games["nightmarrow"]["available"], nightmarrow)
                self.assertEqual(games["nightmarrow"]["unlocked"], nightmarrow)
                self.assertEqual(games["nightmarrow"]["min_level_name"], "Chrome 2")
                self.assertTrue(games["thornvale"]["available"])
                self.assertLess(games["testslot"]["priority"], games["thornvale"]["priority"])

    def test_the_loyalty_bonus_accrues_to_its_cap_and_a_claim_pays_what_accrued(self):
        fresh = self.client.post("a/tick.php").meta["player_bonus"]
        self.assertEqual((fresh["max"], fresh["per_hour"]), (LOYALTY_MAX, LOYALTY_PER_HOUR))
        self.assertLess(fresh["balance"], DRIFT)
        self.assertEqual(fresh["ready"], fresh["balance"] > 0)

        self.server.control("bonus", {"loyalty_hours": 0.1})  # a tenth of an hour: 1,000 coins
        shown = self.client.post("a/tick.php").meta["player_bonus"]
        self.assertTrue(shown["ready"])
        self.assertGreaterEqual(shown["balance"], 1000)
        self.assertLess(shown["balance"], 1000 + DRIFT)
        self.assertEqual(shown["balance"], int(shown["balance"]), "whole coins")
        before = self.balance(self.client.post("a/tick.php"))
        claim = self.client.post("a/claim_player_bonus.php")
        self.assertOk(claim)
        paid = float(claim.data["coins"])
        self.assertGreaterEqual(paid, shown["balance"])
        self.assertLess(paid, shown["balance"] + DRIFT)
        self.assertEqual(self.balance(claim), before + paid)
        self.assertLess(claim.meta["player_bonus"]["balance"], DRIFT, "the claim starts the next accrual")

        self.server.control("bonus", {"loyalty_hours": 5})
        capped = self.client.post("a/tick.php").meta["player_bonus"]
        self.assertEqual(capped["balance"], LOYALTY_MAX)
        claim = self.client.post("a/claim_player_bonus.php")
        self.assertEqual(float(claim.data["coins"]), LOYALTY_MAX)
        self.server.control("bonus", {"loyalty_hours": 0})
        self.assertEqual(self.client.post("a/claim_player_bonus.php").meta["status_reason"], "bonus not ready")
        self.assertLedgerKept()

    def test_the_wheel_draws_apart_from_the_games(self):
        # The same seed gives the same game draws whether the player spun the wheel first or not.
        def stops(spin_wheel):
            self.server.control("reset")
            client = Client(self.server)
            client.login()
            if spin_wheel:
                self.assertOk(client.post("a/player_daily_wheel_info.php"))
                self.assertOk(client.post("a/player_daily_wheel.php"))
            sid = client.post("games/testslot/game_session.php").data["res"]["game_session_id"]
            return [client.post("games/testslot/spin.php", [("game_session_id", sid), ("line_bet", "1")])
                    .data["res"]["stop_stops"] for _ in range(3)]
        self.assertEqual(stops(True), stops(False))

    def test_the_wheel_shows_a_week_of_streak_values_and_draws_its_cards_once_a_day(self):
        info = self.client.post("a/player_daily_wheel_info.php").data["res"]
        values = info["daily_extra_spins_values"].split(",")
        self.assertEqual(len(values), 7)
        self.assertEqual(int(values[info["consecutive"]]), info["daily_extra_spins"], "today's spins")
        cards = info["multipliers_each"]
        self.assertEqual(len(cards.split(",")), 3)
        self.assertEqual(int(info["multiplier"]), sum(int(c) for c in cards.split(",")))
        again = self.client.post("a/player_daily_wheel_info.php").data["res"]
        self.assertEqual(again["multipliers_each"], cards)
        spun = self.client.post("a/player_daily_wheel.php").data["res"]
        self.assertEqual(spun["multipliers_each"], cards, "the day's cards pay the spin")
        self.assertEqual(int(spun["coins"]), int(spun["base_coins"]) * int(info["multiplier"]))

        # A streak of nine days shows the last value for every day after the seventh.
        self.server.control("player", {"wheel": {"day": self._today() - 1, "consecutive": 9}})
        info = self.client.post("a/player_daily_wheel_info.php").data["res"]
        self.assertEqual(info["consecutive"], 9)
        self.assertEqual(info["daily_extra_spins"], int(values[-1]))

    def _today(self):
        return int(self.client.post("a/tick.php").meta["time"]) // 86_400_000_000

    def test_the_offer_product_adds_a_bought_spin_and_no_coins(self):
        self.assertOk(self.client.post("a/player_daily_wheel.php"))
        self.assertFalse(self.client.post("a/tick.php").meta["daily_wheel"]["ready"])
        listed = self.client.get("a/get_purchase_google_list.php").data["product_list"]
        self.assertNotIn("wheel_spin", listed, "an offer's product, not a coin pack")
        key = self.client.post("a/add_purchase_google.php", [("purchase_type", "wheel_spin")]).data["purchase"]
        bought = self.client.post("a/add_purchase_google_receipt.php",
                                  [("receipt_key", key["receipt_key"]), ("receipt", "r-1"), ("scene", "Lobby")])
        self.assertOk(bought)
        self.assertEqual(self.balance(bought), START + self._wheel_coins())
        wheel = bought.meta["daily_wheel"]
        self.assertEqual((wheel["ready"], wheel["extra_spins"]), (True, 1))
        self.assertOk(self.client.post("a/player_daily_wheel.php"))
        self.assertEqual(self.client.post("a/tick.php").meta["daily_wheel"]["extra_spins"], 0)
        self.assertLedgerKept()

    def _wheel_coins(self):
        ledger = self.server.control("ledger?player_id=" + self.client.player_id, method="GET")["ledger"]
        return sum(e["amount"] for e in ledger["entries"] if e["kind"] == "wheel")


if __name__ == "__main__":
    unittest.main()
