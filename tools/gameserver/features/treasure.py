"""The treasure feature (shellroll_ss): the trigger grants the free games of
three treasure chests ("freespins_each", drawn from the kind's values, in
the order the chests are opened; "spins_left" is their sum), and every free
game is paid times the multiplier announced by the answer before it
("next_multiplier", 1 to 6, drawn by its weights; the trigger announces the
first). The coin symbol stands on the free games' strips only: each cell
showing it pays a credit of its own ("octoprizes": ordinal in reel-then-row
order -> whole coins, a multiple of the total bet), inside the free game's
"paytable_win" and not multiplied. The open feature carries the chests and
the next multiplier.

The game file's feature block holds, beside the shared keys:

    "kind": "treasure",
    "treasure": {"chests": 3, "values": [3, 5, 8, 10],       # each chest's free games, drawn evenly
                 "multipliers": [40, 25, 15, 10, 6, 4],      # weights of 1 .. 6
                 "coin": "PEARL", "coin_bets": [1, 2, 5]}     # the coin symbol; total bets a coin pays
"""

from . import FeatureKindError, Kind
from .pieces import check_values, check_weights, coin_cells, csv, draw_pieces, draw_weighted


class Treasure(Kind):
    name = "treasure"

    def check(self, feature, game, source):
        t = feature.raw.get(self.name)
        if not isinstance(t, dict):
            raise FeatureKindError("%s: a treasure feature needs its \"treasure\" block" % source)
        if not isinstance(t.get("chests"), int) or t["chests"] < 1:
            raise FeatureKindError("%s: treasure.chests is a whole number of at least 1" % source)
        check_values(t, "values", source, self.name)
        if not isinstance(t.get("coin_bets"), list) or not t["coin_bets"] or \
                not all(isinstance(n, (int, float)) and n > 0 for n in t["coin_bets"]):
            raise FeatureKindError("%s: treasure.coin_bets lists the positive total bets a coin pays" % source)
        if len(check_weights(t, "multipliers", source, self.name)) > 6:
            raise FeatureKindError("%s: treasure.multipliers weighs the die's faces 1 to 6" % source)
        coin = t.get("coin")
        if coin not in game.names:
            raise FeatureKindError("%s: treasure.coin must be a symbol of the game" % source)
        if any(coin in game.strips[sid] for sid in game.base.reels):
            raise FeatureKindError("%s: the coin symbol stands on the free games' strips only" % source)
        if feature.multi:
            raise FeatureKindError("%s: the treasure feature plays one reelset" % source)

    @staticmethod
    def _settings(game):
        return game.feature.raw[Treasure.name]

    def award(self, rng, game, f, outcome):
        t = self._settings(game)
        each = draw_pieces(rng, t["values"], t["chests"])
        f["each"] = each
        f["left"] = sum(each)
        f["next"] = draw_weighted(rng, t["multipliers"])

    def part(self, rng, game, f, index, reelset, outcome):
        t = self._settings(game)
        multiplier = f.get("next", 1)
        total_bet = f["line_bet"] * len(game.paylines)
        prizes = {str(n): int(rng.choice(t["coin_bets"]) * total_bet)
                  for n, _ in enumerate(coin_cells(outcome.window, t["coin"]))}
        f["next"] = draw_weighted(rng, t["multipliers"])
        return {"octoprizes": prizes}, outcome.win * multiplier + sum(prizes.values())

    def feature_fields(self, f, where):
        out = {"next_multiplier": str(f.get("next", 1))}
        if where in ("award", "session"):
            out["freespins_each"] = csv(f.get("each", []))
        return out


KIND = Treasure()
