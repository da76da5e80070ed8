"""The game folders: reel math against hand-computed windows, the session and
spin rules, the gamble, features (single and multi-reelset), awards, strips,
the daily wheel, and the ledger after a mixed run."""

import json
import os
import subprocess
import sys
import unittest

from tests.tools.gameserver.support import ROOT, SERVER, Client, ServerTestCase

from gameserver import gamedata, reelmath

GAMES = os.path.join(ROOT, "tools", "gameserver", "games")


def tiny_game(cells_per_reel, paylines=None, rows=1, feature=True):
    """A game whose strip i is cells_per_reel[i]; with one row, stop k shows cell k."""
    d = {
        "key": "tiny", "scene": "Tiny", "rows": rows,
        "symbols": [{"name": "W", "wildcard": True}, {"name": "S", "scatter": True},
                    {"name": "K"}, {"name": "Q"}, {"name": "J"}],
        "line_bets": [1, 2], "paylines": paylines or [[0] * len(cells_per_reel)],
        "strips": {str(i + 1): ",".join(c) for i, c in enumerate(cells_per_reel)},
        "paytables": {"p": {"W": [0, 0, 50, 200, 1000], "K": [0, 0, 10, 40, 150],
                            "Q": [0, 0, 5, 20, 80], "J": [0, 1, 2, 3, 4], "S": [0, 0, 2, 10, 50]}},
        "base": {"reels": [str(i + 1) for i in range(len(cells_per_reel))], "paytable": "p"},
    }
    if feature:
        d["feature"] = {"symbol": "S", "free_games": [0, 0, 10, 15, 20],
                        "reelsets": [{"reels": d["base"]["reels"], "paytable": "p"}]}
    return gamedata.GameDef(d, "tiny")


class ReelMath(unittest.TestCase):
    CELLS = ["W", "S", "K", "Q", "J"]  # every reel holds every symbol: stop = index of the symbol wanted

    def outcome(self, line, line_bet=1):
        game = tiny_game([self.CELLS] * 5)
        stops = [self.CELLS.index(s) for s in line]
        return reelmath.evaluate(game, game.base, stops, line_bet)

    def test_one_line_against_hand_computed_windows(self):
        cases = [  # (landed line, line bet, paying symbol, count, coins)
            ("KKWQK", 1, "K", 3, 10),      # the wild counts for K, Q ends the run
            ("WWKKQ", 1, "K", 4, 40),      # wilds before the line symbol count for it
            ("WWWSK", 2, "W", 3, 100),     # a run of wilds alone, ended by the scatter
            ("SKKKK", 1, None, 0, 0),      # a scatter first: nothing on the line
            ("KWWWW", 1, "K", 5, 150),
            ("QQQQQ", 2, "Q", 5, 160),
            ("JJQQQ", 1, "J", 2, 1),       # two cells pay when the table says so
            ("WWJJJ", 1, "W", 2, 0),       # W2 pays 0, J5 pays 4: J with the wilds
        ]
        for line, bet, symbol, count, coins in cases:
            with self.subTest(line):
                o = self.outcome(line, bet)
                if symbol is None or line == "WWJJJ":
                    paying = [(w.symbol, w.count, w.coins) for w in o.lines]
                    self.assertEqual(paying, [] if symbol is None else [("J", 5, 4)])
                    continue
                self.assertEqual([(w.symbol, w.count, w.coins) for w in o.lines], [(symbol, count, coins)])

    def test_scatters_pay_the_total_bet_and_win_free_games(self):
        # Three rows, three lines; reel r shows its strip from the stop down.
        strips = [["S", "K", "Q"], ["J", "S", "K"], ["Q", "J", "S"], ["K", "Q", "J"], ["J", "K", "Q"]]
        game = tiny_game(strips, paylines=[[0] * 5, [1] * 5, [2] * 5], rows=3)
        o = reelmath.evaluate(game, game.base, [0, 0, 0, 0, 0], 2)
        self.assertEqual([(s.symbol, sorted(s.locations), s.coins, s.free_games) for s in o.scatters],
                         [("S", [(0, 0), (1, 1), (2, 2)], 2 * 2 * 3, 10)])
        self.assertEqual(o.lines, [])
        block = reelmath.matches_block(game, o)
        entry = block["scatters"]["scatter1"]
        self.assertEqual(entry["symbols_location"], "0:0,1:1,2:2")
        self.assertEqual(entry["matches"], {"3-S": {"match_mask": "1,1,1", "coins": "12", "extra_spins": "10"}})

    def test_line_match_records_the_run_and_its_cells(self):
        game = tiny_game([self.CELLS] * 5, paylines=[[0] * 5, [0] * 5])
        o = reelmath.evaluate(game, game.base, [2, 0, 2, 3, 2], 1)  # K W K Q K on both lines
        block = reelmath.matches_block(game, o)
        self.assertEqual(list(block["paylines"]), ["line1", "line2"])
        self.assertEqual(block["paylines"]["line2"],
                         {"symbols": "K,W,K,Q,K", "symbols_location": "0:0,1:0,2:0,3:0,4:0",
                          "matches": {"3-K": {"match_mask": "1,1,1,0,0", "coins": "10"}}})
        self.assertIsNone(reelmath.matches_block(game, reelmath.evaluate(game, game.base, [3, 4, 2, 3, 4], 1)))


def symbol_stop(strip, symbol, row, rows=3):
    """A stop that shows symbol in the given row and no scatter elsewhere in the window."""
    n = len(strip)
    for stop in range(n):
        window = [strip[(stop + w) % n] for w in range(rows)]
        if window[row] == symbol and window.count("S") == (1 if symbol == "S" else 0):
            return stop
    raise AssertionError("no such stop")


class GameCase(ServerTestCase):
    server_args = ("--seed", "7")

    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()
        self.open_win = {}  # game -> spin id of the win open to the gamble
        self.games = {k: gamedata.load_game(os.path.join(GAMES, k + ".json")) for k in ("testslot", "multislot", "thornvale")}

    def session(self, game="testslot"):
        answer = self.client.post("games/%s/game_session.php" % game)
        self.assertOk(answer)
        return answer.data["res"]

    AUTO = object()

    def spin(self, sid, line_bet="1", game="testslot", finish=AUTO):
        """A paid spin; as the client does, it names the win still open to the
        gamble (finish AUTO: the one the last answer left open; None: none)."""
        if finish is self.AUTO:
            finish = self.open_win.get(game)
        fields = [("game_session_id", sid)]
        if finish:
            fields.append(("finish_previous_spin_gamble", finish))
        answer = self.client.post("games/%s/spin.php" % game, fields + [("line_bet", line_bet)])
        if answer.meta.get("status") == "ok":
            self.open_win[game] = ((answer.data["res"].get("unfinished_gamble") or {}).get("spin_id"))
        return answer

    def feature_spin(self, sid, feature_id, game="testslot"):
        return self.client.post("games/%s/feature_spin.php" % game,
                                [("game_session_id", sid), ("line_bet", "1"), ("feature_id", feature_id)])

    def script(self, game, stops):
        self.server.control("outcomes", {"game": game, "stops": stops})

    FILLER = {"thornvale": "N"}  # a plain symbol of each game; "F" for the others

    def trigger_stops(self, game, reelset=None):
        """Three scatters on reels 0-2, none on reels 3-4, no other scatter."""
        g = self.games[game]
        reels = (reelset or g.base).reels
        filler = self.FILLER.get(game, "F")
        return [symbol_stop(g.strips[sid], "S" if r < 3 else filler, 1) for r, sid in enumerate(reels)]

    def quiet_stops(self, game, reelset):
        """No scatter in the window, so no free games; lines may pay."""
        g = self.games[game]
        return [symbol_stop(g.strips[sid], self.FILLER.get(game, "F"), 1) for sid in reelset.reels]

    def dead_stops(self, game, reelset):
        """No win at all: reels 0 and 1 show no wild and no symbol in common
        (every pay needs three cells), and no reel shows a scatter."""
        g = self.games[game]
        strips = [g.strips[sid] for sid in reelset.reels]

        def window(r, stop):
            return {strips[r][(stop + w) % len(strips[r])] for w in range(g.rows)}
        first, second = next((a, b) for a in range(len(strips[0])) for b in range(len(strips[1]))
                             if not window(0, a) & {"W", "S"} and not window(1, b) & (window(0, a) | {"W", "S"}))
        rest = [next(k for k in range(len(strips[r])) if "S" not in window(r, k)) for r in range(2, len(strips))]
        return [first, second] + rest

    def balance(self, answer):
        return float(answer.meta["stats"]["Balance_Coins"])

    @staticmethod
    def award_coins(answer, game="testslot"):
        """Coins of the award events the answer announces (none is acknowledged here)."""
        events = (answer.meta.get("game_events") or {}).get(game, {})
        return sum(json.loads(e["data"])["coins"] for e in events.values() if e["event"] == "award")

    def ledger(self):
        return self.server.control("ledger", method="GET")["ledger"]


class Sessions(GameCase):
    def test_refusals_carry_a_status_that_is_not_ok(self):
        res = self.session()
        sid = res["game_session_id"]
        cases = [  # (name, path, fields, reason)
            ("spin without session", "games/testslot/spin.php", [("line_bet", "1")], "invalid game session"),
            ("spin of another session", "games/testslot/spin.php",
             [("game_session_id", "nope"), ("line_bet", "1")], "invalid game session"),
            ("comma decimal line bet", "games/testslot/spin.php",
             [("game_session_id", sid), ("line_bet", "1,0")],
             "line bet '1,0' must be one of 1, 2, 5, 10, 25, 50, 100, written as the shortest decimal"),
            ("line bet off the ladder", "games/testslot/spin.php",
             [("game_session_id", sid), ("line_bet", "3")],
             "line bet '3' must be one of 1, 2, 5, 10, 25, 50, 100, written as the shortest decimal"),
            ("gamble without open win", "games/testslot/spin_gamble.php",
             [("game_session_id", sid), ("spin_id", "1"), ("bet", "1.00"), ("choice", "R"), ("type", "colours")],
             "no open gamble"),
            ("settlement without open win", "games/testslot/spin_gamble_finish.php",
             [("game_session_id", sid), ("spin_id", "1")], "no open gamble"),
            ("feature spin without feature", "games/testslot/feature_spin.php",
             [("game_session_id", sid), ("line_bet", "1"), ("feature_id", "1")], "no feature running"),
            ("unknown game", "games/nosuch/game_session.php", [], "unknown game"),
            ("unknown strip", "a/get_reels.php", [("reels", "101,999")], "unknown reel 999"),
        ]
        for name, path, fields, reason in cases:
            with self.subTest(name):
                answer = self.client.post(path, fields)
                self.assertEqual(answer.status, 200, answer.body)
                self.assertEqual((answer.meta["status"], answer.meta["status_reason"]), ("error", reason))
        self.assertEqual(self.ledger()["count"], 0, "nothing refused moved coins")

    def test_a_new_session_retires_the_old_id(self):
        first = self.session()["game_session_id"]
        second = self.session()["game_session_id"]
        self.assertNotEqual(first, second)
        self.assertEqual(self.spin(first).meta["status_reason"], "invalid game session")
        self.assertOk(self.spin(second))

    def test_session_answer_describes_the_game(self):
        res = self.session()
        g = self.games["testslot"]
        self.assertEqual(res["start_reels"], ",".join(g.base.reels))
        self.assertEqual(res["line_bet"], "1")
        self.assertEqual(res["valid_line_bets"], "1,2,5,10,25,50,100")
        self.assertEqual(list(res["paylines"]), [str(i) for i in range(1, 11)])
        self.assertEqual(res["paylines"]["4"], {"name": "4", "value": "0,1,2,1,0"})
        self.assertNotIn("unfinished_feature", res)
        self.assertNotIn("unfinished_gamble", res)
        strips = self.client.post("a/get_reels.php", [("reels", res["start_reels"])]).data["reels"]
        self.assertEqual(strips["103"], {"Reel_ID": "103", "Reel": ",".join(g.strips["103"])})

    def test_spin_answer_is_paid_as_its_matches_say(self):
        sid = self.session()["game_session_id"]
        g = self.games["testslot"]
        for _ in range(30):
            res = self.spin(sid, "2").data["res"]
            stops = [int(s) for s in res["stop_stops"].split(",")]
            # An independent reading of the window: the coins of every match add up to the win.
            coins = sum(float(m["coins"]) for block in (res.get("matches") or {}).values()
                        for entry in block.values() for m in entry["matches"].values())
            self.assertAlmostEqual(coins, res["paytable_win"])
            self.assertEqual(len(stops), 5)
            for sid_, stop in zip(res["stop_reels"].split(","), stops):
                self.assertLess(stop, len(g.strips[sid_]))
            if "feature" in res:
                break


class Gamble(GameCase):
    def winning_spin(self, sid):
        g = self.games["testslot"]
        # Three A on the middle line.
        stops = [symbol_stop(g.strips[r], "A" if i < 3 else "F", 1) for i, r in enumerate(g.base.reels)]
        self.script("testslot", [stops])
        res = self.spin(sid).data["res"]
        self.assertGreater(res["paytable_win"], 0)
        return res

    def test_round_trip_and_settlement(self):
        sid = self.session()["game_session_id"]
        start = self.balance(self.client.post("a/tick.php"))
        res = self.winning_spin(sid)
        win, spin_id = res["paytable_win"], res["spin_id"]
        g = res["unfinished_gamble"]
        self.assertEqual((g["spin_id"], g["gamble_balance"], g["gamble_started"], g["finished"]),
                         (spin_id, win, 0, False))
        stake = win
        turns = 0
        while True:
            answer = self.client.post("games/testslot/spin_gamble.php",
                                      [("game_session_id", sid), ("spin_id", spin_id), ("bet", "%.2f" % stake),
                                       ("choice", "R"), ("type", "colours")])
            self.assertOk(answer)
            turn = answer.data["res"]
            self.assertEqual(self.balance(answer), start - 10, "the stake is not in the balance")
            suit = turn["server_choice"]
            self.assertIn(suit, "HDCS")
            self.assertEqual(turn["gamble_history"]["0"], suit)
            won = suit in "HD"
            self.assertEqual(float(turn["gamble_balance"]), stake * 2 if won else 0)
            stake = stake * 2 if won else 0
            turns += 1
            if not won or turn["finished"]:
                break
        if stake:
            self.assertEqual(turns, 5, "five won turns in a row finish the gamble")
            done = self.client.post("games/testslot/spin_gamble_finish.php",
                                    [("game_session_id", sid), ("spin_id", spin_id)])
            self.assertOk(done)
            self.assertEqual(self.balance(done), start - 10 + stake)
        again = self.client.post("games/testslot/spin_gamble_finish.php",
                                 [("game_session_id", sid), ("spin_id", spin_id)])
        self.assertEqual(again.meta["status_reason"], "no open gamble")

    def test_stake_must_match_the_open_win(self):
        sid = self.session()["game_session_id"]
        res = self.winning_spin(sid)
        comma = ("%.2f" % res["paytable_win"]).replace(".", ",")
        cases = [("%.2f" % (res["paytable_win"] + 1), "bet does not match the open win"),
                 (comma, "gamble bet %r must be written with exactly two decimals (###0.00)" % comma),
                 ("", "gamble bet '' must be written with exactly two decimals (###0.00)")]
        for bet, reason in cases:
            with self.subTest(bet):
                answer = self.client.post("games/testslot/spin_gamble.php",
                                          [("game_session_id", sid), ("spin_id", res["spin_id"]),
                                           ("bet", bet), ("choice", "R"), ("type", "colours")])
                self.assertEqual(answer.meta["status_reason"], reason)

    def test_next_spin_settles_the_open_win_and_a_session_reports_it(self):
        sid = self.session()["game_session_id"]
        start = self.balance(self.client.post("a/tick.php"))
        res = self.winning_spin(sid)
        self.assertEqual(self.session()["unfinished_gamble"]["spin_id"], res["spin_id"])
        sid = self.session()["game_session_id"]
        self.script("testslot", [self.dead_stops("testslot", self.games["testslot"].base)])
        after = self.spin(sid, finish=res["spin_id"])
        self.assertOk(after)
        self.assertEqual(after.data["res"]["paytable_win"], 0)
        self.assertEqual(self.balance(after), start - 20 + res["paytable_win"])
        self.assertNotIn("unfinished_gamble", self.session())


    def test_scripted_cards_are_drawn_in_order(self):
        # Beat the dealer: the open win draws the dealer's card; each turn
        # draws the player's card, then the next dealer's.
        sid = self.session()["game_session_id"]
        self.server.control("gamble_cards", {"cards": ["9H", "TC", "KD", "KS", "2H"]})
        res = self.winning_spin(sid)
        self.assertEqual(res["unfinished_gamble"]["gamble_card"], "9H")
        stake = res["paytable_win"]
        expected = [("TC", "KD", "1", stake * 2), ("KS", "2H", "", stake * 2)]
        for player, dealer, winner, balance in expected:
            turn = self.client.post("games/testslot/spin_gamble.php",
                                    [("game_session_id", sid), ("spin_id", res["spin_id"]),
                                     ("bet", "%.2f" % stake), ("choice", ""), ("type", "")]).data["res"]
            self.assertEqual((turn["server_choice"], turn["gamble_card"], turn["winner"]), (player, dealer, winner))
            self.assertEqual(float(turn["gamble_balance"]), balance)
            stake = balance
        for bad in (["1Z"], "9H", [9], ["9h"]):
            with self.subTest(bad):
                answer = self.server.request("POST", "_control/gamble_cards", json.dumps({"cards": bad}))
                self.assertEqual(answer.status, 400)


class Features(GameCase):
    def test_free_games_count_down_and_up(self):
        g = self.games["testslot"]
        sid = self.session()["game_session_id"]
        start = self.balance(self.client.post("a/tick.php"))
        self.script("testslot", [self.trigger_stops("testslot")] +
                    [self.quiet_stops("testslot", g.feature.reelsets[0])] * 10)
        trigger = self.spin(sid).data["res"]
        feature = trigger["feature"]
        self.assertEqual((feature["spins_left"], feature["spins_done"]), ("10", "0"))
        self.assertNotIn("unfinished_gamble", trigger, "a feature's win is not gambled")
        self.assertEqual(self.spin(sid).meta["status_reason"], "feature in progress")
        credited = trigger["paytable_win"]
        for n in range(1, 11):
            answer = self.feature_spin(sid, feature["feature_id"])
            self.assertOk(answer)
            res = answer.data["res"]
            self.assertEqual(res["stop_reels"], ",".join(g.feature.reelsets[0].reels))
            self.assertEqual((res["feature"]["spins_left"], res["feature"]["spins_done"]), (str(10 - n), str(n)))
            credited += res["paytable_win"]
            self.assertEqual(self.balance(answer), start - 10 + credited + self.award_coins(answer))
            if n == 4:
                resumed = self.session()
                sid = resumed["game_session_id"]
                self.assertEqual(resumed["unfinished_feature"]["spins_left"], "6")
                self.assertEqual(resumed["unfinished_feature"]["start_reels"], res["stop_reels"])
                self.assertEqual(resumed["start_stops"], res["stop_stops"])
        self.assertNotIn("unfinished_feature", self.session())
        self.assertEqual(self.feature_spin(self.session()["game_session_id"], feature["feature_id"])
                         .meta["status_reason"], "no feature running")

    def test_multi_reelset_feature_answers_by_reelset_index(self):
        g = self.games["multislot"]
        sid = self.session("multislot")["game_session_id"]
        quiet = {str(i): self.quiet_stops("multislot", rs) for i, rs in enumerate(g.feature.reelsets)}
        self.script("multislot", [self.trigger_stops("multislot"), dict(quiet)])
        feature = self.spin(sid, game="multislot").data["res"]["feature"]
        resumed = self.session("multislot")
        sid = resumed["game_session_id"]
        self.assertEqual(sorted(resumed["unfinished_feature"]["start_reels"]), ["0", "1", "2"])
        answer = self.feature_spin(sid, feature["feature_id"], game="multislot")
        self.assertOk(answer)
        res = answer.data["res"]
        self.assertEqual(sorted(res), ["0", "1", "2"])
        for i, rs in enumerate(g.feature.reelsets):
            self.assertEqual(res[str(i)]["stop_reels"], ",".join(rs.reels))
            self.assertEqual(res[str(i)]["stop_stops"], ",".join(map(str, quiet[str(i)])))
        self.assertEqual(res["0"]["feature"]["spins_left"], "9")
        self.assertNotIn("feature", res["1"], "the count travels with reelset 0 only")


    def test_staged_reelsets_open_by_countdown_and_keep_their_own_wins(self):
        g = self.games["thornvale"]
        unlock = g.feature.unlock_after  # reelset i joins after unlock_after[i] free games
        sid = self.session("thornvale")["game_session_id"]
        quiet = {str(i): self.quiet_stops("thornvale", rs) for i, rs in enumerate(g.feature.reelsets)}
        self.script("thornvale", [self.trigger_stops("thornvale")] + [dict(quiet) for _ in range(unlock[1] + 1)])
        trigger = self.spin(sid, game="thornvale").data["res"]
        self.assertEqual(trigger["potential_free_spins"], str(g.feature.free_games[2]))
        feature = trigger["feature"]
        expected = {str(k): unlock[k] + 1 for k in range(1, len(unlock))}
        self.assertEqual(feature["spins_to_next_reelset"], expected)
        counters = {str(i): 0.0 for i in range(len(unlock))}
        for done in range(1, unlock[1] + 2):
            res = self.feature_spin(sid, feature["feature_id"], game="thornvale").data["res"]
            for i in range(len(unlock)):
                part = res[str(i)]
                if unlock[i] >= done:  # still closed in this free game: stands still, wins nothing
                    self.assertEqual(part["paytable_win"], 0)
                    self.assertNotIn("matches", part)
                counters[str(i)] += part["paytable_win"]
            countdown = res["0"]["feature"]["spins_to_next_reelset"]
            self.assertEqual(countdown, {str(k): unlock[k] - done + 1 for k in range(1, len(unlock))})
        self.assertEqual(countdown["1"], 0, "reelset 1 opened after free game %d" % unlock[1])
        self.assertEqual(res["1"]["stop_stops"], ",".join(map(str, quiet["1"])), "an open reelset is drawn")
        resumed = self.session("thornvale")["unfinished_feature"]
        self.assertEqual({k: float(v) for k, v in resumed["reelset_win_counters"].items()}, counters)
        self.assertEqual(resumed["spins_to_next_reelset"], countdown)
        self.assertAlmostEqual(float(resumed["paytable_and_feature_win"]),
                               trigger["paytable_win"] + sum(counters.values()),
                               msg="the feature's win so far holds the reelset counters")


class AwardsAndWheel(GameCase):
    def test_awards_are_won_once_credited_and_announced(self):
        sid = self.session()["game_session_id"]
        before = self.balance(self.client.post("a/tick.php"))
        self.script("testslot", [self.dead_stops("testslot", self.games["testslot"].base)] * 11)
        for _ in range(11):
            last = self.spin(sid)
        self.assertEqual(self.balance(last), before - 110 + 250)
        events = last.meta["game_events"]["testslot"]
        self.assertEqual([e["event"] for e in events.values()], ["award"])
        data = json.loads(next(iter(events.values()))["data"])
        self.assertEqual((data["game_name"], data["coins"]), ("testslot_ten_spins", 250))
        listed = self.client.post("games/testslot/get_awards.php", [("game_session_id", sid)]).data["res"]
        self.assertEqual({k: v["won"] for k, v in listed.items()},
                         {"testslot_ten_spins": True, "testslot_free_games": False, "testslot_big_win": False})

    def test_wheel_spins_by_the_day_and_then_bought_spins(self):
        info = self.client.post("a/player_daily_wheel_info.php")
        self.assertOk(info)
        # The first day of a streak: no day done before it, one spin.
        self.assertEqual((info.data["res"]["consecutive"], info.data["res"]["daily_extra_spins"]), (0, 1))
        self.assertTrue(info.meta["daily_wheel"]["ready"])
        before = self.balance(info)
        spun = self.client.post("a/player_daily_wheel.php")
        res = spun.data["res"]
        self.assertIn(int(res["base_coins"]), [int(v) for v in res["coin_values"].split(",")])
        multiplier = sum(int(m) for m in res["multipliers_each"].split(","))
        self.assertEqual(int(res["coins"]), int(res["base_coins"]) * multiplier)
        self.assertEqual(self.balance(spun), before + int(res["coins"]))
        self.assertFalse(spun.meta["daily_wheel"]["ready"])
        self.assertEqual(self.client.post("a/player_daily_wheel.php").meta["status_reason"], "no wheel spin left")
        self.server.control("player", {"wheel": {"extra_spins": 1}})
        self.assertOk(self.client.post("a/player_daily_wheel.php"))


class Ledger(GameCase):
    def test_mixed_run_keeps_balance_equal_to_ledger(self):
        """Spins, gamble turns, settlements, purchases and a wheel spin; the test
        keeps its own account from the answers (bets, wins, stakes, awards
        announced) and compares it with Balance_Coins after every answer."""
        sid = self.session()["game_session_id"]
        account = self.balance(self.client.post("a/tick.php"))
        open_win = None  # [spin id, stake]
        awards_seen = set()

        def check(answer):
            nonlocal account
            self.assertOk(answer)
            for key, e in (answer.meta.get("game_events") or {}).get("testslot", {}).items():
                if key not in awards_seen:
                    awards_seen.add(key)
                    account += json.loads(e["data"])["coins"]
            self.assertAlmostEqual(self.balance(answer), account)

        for step in range(80):
            with self.subTest(step=step):
                if step % 20 == 13:
                    key = self.client.post("a/add_purchase_google.php", [("purchase_type", "coins_10000")])
                    key = key.data["purchase"]["receipt_key"]
                    account += 10000
                    check(self.client.post("a/add_purchase_google_receipt.php",
                                           [("receipt_key", key), ("receipt", "R%d" % step)]))
                elif step == 41:
                    wheel = self.client.post("a/player_daily_wheel.php")
                    account += int(wheel.data["res"]["coins"])
                    check(wheel)
                elif open_win and step % 4 == 1:
                    answer = self.client.post("games/testslot/spin_gamble.php",
                                              [("game_session_id", sid), ("spin_id", open_win[0]),
                                               ("bet", "%.2f" % open_win[1]), ("choice", "B"), ("type", "colours")])
                    check(answer)
                    open_win[1] = float(answer.data["res"]["gamble_balance"])
                    if open_win[1] == 0:
                        open_win = None
                    elif answer.data["res"]["finished"]:
                        account += open_win[1]
                        check(self.client.post("games/testslot/spin_gamble_finish.php",
                                               [("game_session_id", sid), ("spin_id", open_win[0])]))
                        open_win = None
                elif open_win and step % 4 == 2:
                    account += open_win[1]
                    check(self.client.post("games/testslot/spin_gamble_finish.php",
                                           [("game_session_id", sid), ("spin_id", open_win[0])]))
                    open_win = None
                else:
                    answer = self.spin(sid, "5", finish=open_win[0] if open_win else None)
                    res = answer.data["res"]
                    account += (open_win[1] if open_win else 0) - 50
                    open_win = None
                    if "feature" in res:
                        account += res["paytable_win"]
                        check(answer)
                        f = res["feature"]
                        while int(f["spins_left"]) > 0:
                            free = self.feature_spin(sid, f["feature_id"])
                            account += free.data["res"]["paytable_win"]
                            check(free)
                            f = free.data["res"]["feature"]
                        continue
                    if "unfinished_gamble" in res:
                        open_win = [res["spin_id"], res["paytable_win"]]
                    check(answer)
        ledger = self.ledger()
        self.assertTrue(ledger["consistent"])
        self.assertAlmostEqual(ledger["start"] + ledger["sum"], account)
        kinds = {e["kind"] for e in ledger["entries"]}
        self.assertTrue({"bet", "win", "gamble", "purchase", "wheel", "award"} <= kinds, kinds)


class ReturnToPlayer(unittest.TestCase):
    def test_rtp_report_per_game(self):
        out = subprocess.run([sys.executable, SERVER, "--rtp", "2000", "--seed", "3"], capture_output=True,
                             text=True, timeout=120)
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = out.stdout.strip().splitlines()
        self.assertLessEqual({"multislot", "testslot", "thornvale"}, {line.split(":")[0] for line in lines})
        self.assertNotIn("jubiloo_vip", {line.split(":")[0] for line in lines}, "a variant is its game")
        for line in lines:
            self.assertRegex(line, r": 2000 spins at line bet 1, bet 20000, won \d+, RTP \d+\.\d\d%$")
        bad = subprocess.run([sys.executable, SERVER, "--rtp", "10", "--game", "nosuch"], capture_output=True,
                             text=True, timeout=60)
        self.assertNotEqual(bad.returncode, 0)


if __name__ == "__main__":
    unittest.main()
