"""The golden-egg feature (strawquill_ss): the trigger offers five free-game
counts ("feature_freespins", a comma list in the order of the pick's symbols
SCARECROW, BARN, HORSE, PIG, COW: the kind's counts shuffled); until the
player picks one through "feature_choose.php" ("feature_type", a symbol
name, once and before the first free game) the feature runs with the least.
In each free game every egg of the window queues a bonus entry in the part's
"feature_bonuses" (member names meaningless, in the eggs' order reel by reel,
top to bottom): "w" x, a prize of x total bets paid in that free game's
"paytable_win", or "s" n, n free games more in its "spins_left". The open
feature carries the offer and, once picked, "feature_type".

The game file's feature block holds, beside the shared keys:

    "kind": "eggs",
    "eggs": {"offers": [10, 15, 20, 25, 30],   # the five counts, shuffled for each feature
             "egg": "EGG",                     # the egg symbol
             "prizes": [1, 2, 5],              # total bets a "w" entry pays (drawn evenly)
             "spins": [1, 2],                  # free games an "s" entry adds (drawn evenly)
             "spin_odds": 25}                  # percent of eggs that give free games
"""

from . import FeatureKindError, Kind

TYPES = ("SCARECROW", "BARN", "HORSE", "PIG", "COW")


class Eggs(Kind):
    name = "eggs"

    def check(self, feature, game, source):
        e = feature.raw.get(self.name)
        if not isinstance(e, dict):
            raise FeatureKindError("%s: an eggs feature needs its \"eggs\" block" % source)
        offers = e.get("offers")
        if not isinstance(offers, list) or len(offers) != len(TYPES) or \
                not all(isinstance(n, int) and 10 <= n <= 30 for n in offers):
            raise FeatureKindError("%s: eggs.offers lists five counts from 10 to 30" % source)
        if e.get("egg") not in game.names:
            raise FeatureKindError("%s: eggs.egg must be a symbol of the game" % source)
        for key in ("prizes", "spins"):
            v = e.get(key)
            if not isinstance(v, list) or not v or not all(isinstance(n, int) and n > 0 for n in v):
                raise FeatureKindError("%s: eggs.%s lists positive whole numbers" % (source, key))
        odds = e.get("spin_odds")
        if not isinstance(odds, int) or not 0 <= odds <= 100:
            raise FeatureKindError("%s: eggs.spin_odds is a percentage" % source)
        if any(t not in game.names for t in TYPES):
            raise FeatureKindError("%s: the pick's symbols %s are symbols of the game" % (source, ",".join(TYPES)))
        if feature.multi:
            raise FeatureKindError("%s: the eggs feature plays one reelset" % source)

    def award(self, rng, game, f, outcome):
        offers = list(game.feature.raw[self.name]["offers"])
        rng.shuffle(offers)
        f["offers"] = offers
        f["left"] = min(offers)
        f["feature_type"] = None

    def feature_fields(self, f, where):
        if where == "spin":
            return {}
        out = {"feature_freespins": ",".join(str(n) for n in f["offers"])}
        if where == "session" and f.get("feature_type"):
            out["feature_type"] = f["feature_type"]
        return out

    def part(self, rng, game, f, index, reelset, outcome):
        e = game.feature.raw[self.name]
        total_bet = f["line_bet"] * len(game.paylines)
        bonuses = {}
        prizes = 0
        for column in outcome.window:
            for symbol in column:
                if symbol != e["egg"]:
                    continue
                if rng.randrange(100) < e["spin_odds"]:
                    n = rng.choice(e["spins"])
                    f["left"] += n
                    entry = "s%d" % n
                else:
                    x = rng.choice(e["prizes"])
                    prizes += x * total_bet
                    entry = "w%d" % x
                bonuses[str(len(bonuses))] = entry
        return {"feature_bonuses": bonuses}, outcome.win + prizes

    def choose(self, rng, game, f, form):
        if f.get("feature_type"):
            return None, "already chosen"
        if f["done"] > 0:
            return None, "the free games have begun"
        choice = form.get("feature_type", "")
        if choice not in TYPES:
            return None, "invalid feature type"
        f["feature_type"] = choice
        f["left"] = f["offers"][TYPES.index(choice)]
        return {}, None


KIND = Eggs()
