"""The jukebox feature (jubiloo): in each free game up to a few middle reels
turn wild ("wild_subs", one substitution per reel: the wild at a row of it;
the client shows the wild there, then the whole reel as the full-reel wild,
and the window is paid with those reels wild), and about one free game in
`jukebox_every` wins a jukebox pick ("jukebox_wins": whole coin amounts, the
pick's values in order), paid in that free game's "paytable_win". The open
feature carries the last free game's substitutions and a pick it won.

The game file's feature block holds, beside the shared keys:

    "kind": "jukebox",
    "jukebox": {"wild": "W", "reels": [1, 2, 3],
                "wild_reels": [60, 30, 10],        # weights of 0, 1, 2 ... reels turned wild
                "jukebox_every": 8,                 # about one free game in this many wins a pick
                "picks": [2, 3, 4],                 # how many wins a pick holds (drawn evenly)
                "bets": [1, 2, 3, 5]}               # total bets one jukebox win pays (drawn evenly)
"""

from . import FeatureKindError, Kind


class Jukebox(Kind):
    name = "jukebox"

    def check(self, feature, game, source):
        j = feature.raw.get(self.name)
        if not isinstance(j, dict):
            raise FeatureKindError("%s: a jukebox feature needs its \"jukebox\" block" % source)
        if j.get("wild") not in game.wilds:
            raise FeatureKindError("%s: jukebox.wild must be a wild of the game" % source)
        reels = j.get("reels")
        if not isinstance(reels, list) or not reels or \
                not all(isinstance(r, int) and 0 <= r < game.reels for r in reels) or len(set(reels)) != len(reels):
            raise FeatureKindError("%s: jukebox.reels lists distinct reels of the game" % source)
        weights = j.get("wild_reels")
        if not isinstance(weights, list) or not weights or len(weights) > len(reels) + 1 or \
                not all(isinstance(w, int) and w >= 0 for w in weights) or not sum(weights):
            raise FeatureKindError("%s: jukebox.wild_reels weighs 0, 1, ... wild reels" % source)
        if not isinstance(j.get("jukebox_every"), int) or j["jukebox_every"] < 1:
            raise FeatureKindError("%s: jukebox.jukebox_every is a whole number of at least 1" % source)
        for key in ("picks", "bets"):
            v = j.get(key)
            if not isinstance(v, list) or not v or not all(isinstance(n, int) and n > 0 for n in v):
                raise FeatureKindError("%s: jukebox.%s lists positive whole numbers" % (source, key))
        if feature.multi:
            raise FeatureKindError("%s: the jukebox feature plays one reelset" % source)

    @staticmethod
    def _settings(game):
        return game.feature.raw[Jukebox.name]

    def window(self, rng, game, f, index, reelset, window):
        j = self._settings(game)
        weights = j["wild_reels"]
        count = rng.choices(range(len(weights)), weights=weights)[0]
        chosen = sorted(rng.sample(j["reels"], count))
        subs = {}
        window = [list(column) for column in window]
        for n, reel in enumerate(chosen):
            subs[str(n)] = {"0": reel, "1": rng.randrange(game.rows), "2": j["wild"]}
            window[reel] = [j["wild"]] * game.rows
        f["wild_subs"] = subs
        return window, {"wild_subs": subs}

    def part(self, rng, game, f, index, reelset, outcome):
        j = self._settings(game)
        f.pop("jukebox_wins", None)
        if rng.randrange(j["jukebox_every"]):
            return {}, outcome.win
        total_bet = f["line_bet"] * len(game.paylines)
        wins = [int(rng.choice(j["bets"]) * total_bet) for _ in range(rng.choice(j["picks"]))]
        f["jukebox_wins"] = {str(n): w for n, w in enumerate(wins)}
        # The pick's wins are paid with this free game; the client adds them when the pick closes.
        return {"jukebox_wins": dict(f["jukebox_wins"])}, outcome.win + sum(wins)

    def feature_fields(self, f, where):
        if where != "session":
            return {}
        out = {"wild_subs": f.get("wild_subs", {})}
        if f.get("jukebox_wins"):
            out["jukebox_wins"] = f["jukebox_wins"]
        return out


KIND = Jukebox()
