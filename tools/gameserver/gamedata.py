"""Game data files: one JSON file per game under tools/gameserver/games/,
named after the game key. They hold what the server draws and pays from
(strips, paylines, paytables, feature rules, awards) and are written so that
the client's test fixtures can read the same file (symbol names and flags in
id order, rows per reel, strip texts as "a/get_reels.php" serves them).
The format is described in README.md."""

import copy
import json
import os

GAMES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "games")


class GameDataError(Exception):
    pass


class ReelsetDef:
    """One reel window: the strips it spins on and the paytable it pays by."""

    def __init__(self, reels, paytable):
        self.reels = reels          # strip ids, one per reel
        self.paytable = paytable    # symbol name -> pays for 1, 2, ... cells (multiples of the bet)


class GameDef:
    def __init__(self, d, source):
        self.source = source
        self.key = _text(d, "key", source)
        self.scene = _text(d, "scene", source)
        self.rows = _int(d, "rows", source, 1)
        self.symbols = d.get("symbols")
        if not isinstance(self.symbols, list) or not self.symbols:
            raise GameDataError("%s: symbols must be a non-empty list" % source)
        self.names = []
        self.wilds = set()
        self.scatters = set()
        for s in self.symbols:
            name = _text(s, "name", source)
            if name in self.names or "," in name or ":" in name:
                raise GameDataError("%s: symbol %r repeated or holds a separator" % (source, name))
            self.names.append(name)
            if s.get("wildcard"):
                self.wilds.add(name)
            if s.get("scatter"):
                self.scatters.add(name)
        self.line_bets = d.get("line_bets")
        if not isinstance(self.line_bets, list) or not self.line_bets or \
                not all(isinstance(b, (int, float)) and b > 0 for b in self.line_bets):
            raise GameDataError("%s: line_bets must be a list of positive numbers" % source)
        self.default_line_bet = d.get("default_line_bet", self.line_bets[0])
        if self.default_line_bet not in self.line_bets:
            raise GameDataError("%s: default_line_bet is not one of line_bets" % source)
        self.strips = {}
        for sid, text in (d.get("strips") or {}).items():
            cells = text.split(",") if isinstance(text, str) else None
            if not cells or any(c not in self.names for c in cells):
                raise GameDataError("%s: strip %s must be a comma list of the game's symbols" % (source, sid))
            self.strips[str(sid)] = cells
        paytables = d.get("paytables") or {}
        self.paytables = {}
        for name, table in paytables.items():
            self.paytables[name] = self._paytable(table, name)
        self.base = self._reelset(d.get("base"), "base")
        self.reels = len(self.base.reels)
        # The client holds a pay for 1 to reel-count cells and cuts a longer
        # list: pays past that would be paid by the server alone.
        for name, table in self.paytables.items():
            for sym, pays in table.items():
                if len(pays) > self.reels:
                    raise GameDataError("%s: paytable %s: %s lists pays past %d cells (one per reel at most)" %
                                        (source, name, sym, self.reels))
        self.paylines = d.get("paylines")
        if not isinstance(self.paylines, list) or not self.paylines:
            raise GameDataError("%s: paylines must be a non-empty list" % source)
        for line in self.paylines:
            if not isinstance(line, list) or len(line) != self.reels or \
                    not all(isinstance(r, int) and 0 <= r < self.rows for r in line):
                raise GameDataError("%s: each payline is one 0-based row per reel" % source)
        feature = d.get("feature")
        self.feature = None
        if feature is not None:
            self.feature = FeatureDef(feature, self, source)
        self.scatter_pay = d.get("scatter_pay", "total_bet")
        if self.scatter_pay not in ("total_bet", "line_bet"):
            raise GameDataError("%s: scatter_pay is total_bet or line_bet" % source)
        # Unlocked from this level on in the game list.
        self.min_level = d.get("min_level", 1)
        if not isinstance(self.min_level, int) or isinstance(self.min_level, bool) or self.min_level < 1:
            raise GameDataError("%s: min_level must be a whole number of at least 1" % source)
        # Other game keys that play this game in folders of their own (a jackpot variant), each with its own progress.
        self.variants = d.get("variants") or []
        if not isinstance(self.variants, list) or \
                not all(isinstance(v, str) and v and v != self.key for v in self.variants):
            raise GameDataError("%s: variants lists other game keys" % source)
        self.variant_of = None
        # Stops of the base reelset that win the feature (tests and --feature-first play them).
        self.trigger_stops = d.get("trigger_stops")
        if self.trigger_stops is not None:
            reason = _check_stops(self, self.base, self.trigger_stops)
            if reason:
                raise GameDataError("%s: trigger_stops: %s" % (source, reason))
        self.awards = d.get("awards") or []
        for a in self.awards:
            _text(a, "id", source)
            when = a.get("when")
            if not isinstance(when, dict) or len(when) != 1 or \
                    next(iter(when)) not in ("spins", "features", "win_times_bet"):
                raise GameDataError("%s: award %s needs one rule: spins, features or win_times_bet" %
                                    (source, a["id"]))

    def _paytable(self, table, name):
        if not isinstance(table, dict):
            raise GameDataError("%s: paytable %s must map symbols to pays" % (self.source, name))
        out = {}
        for sym, pays in table.items():
            if sym not in self.names or not isinstance(pays, list) or \
                    not all(isinstance(p, int) and p >= 0 for p in pays):
                raise GameDataError("%s: paytable %s: %s must be a known symbol with whole pays" %
                                    (self.source, name, sym))
            out[sym] = pays
        return out

    def _reelset(self, d, where):
        if not isinstance(d, dict):
            raise GameDataError("%s: %s must be an object with reels and paytable" % (self.source, where))
        reels = [str(r) for r in d.get("reels") or []]
        if not reels or any(r not in self.strips for r in reels):
            raise GameDataError("%s: %s.reels must name strips of the file" % (self.source, where))
        table = d.get("paytable")
        if table not in self.paytables:
            raise GameDataError("%s: %s.paytable must name a paytable of the file" % (self.source, where))
        return ReelsetDef(reels, self.paytables[table])

    def variant(self, key):
        """This game served under another key: the same data, its own progress."""
        v = copy.copy(self)
        v.key = key
        v.variant_of = self.key
        v.variants = []
        return v

    def strip_ids(self):
        ids = list(self.base.reels)
        if self.feature:
            for rs in self.feature.reelsets:
                ids += [r for r in rs.reels if r not in ids]
            if self.feature.kind is not None:
                ids += [r for r in self.feature.kind.strip_ids(self) if r not in ids]
        return ids


class FeatureDef:
    """Free games won by scatters: how many per scatter count, on which reelsets."""

    def __init__(self, d, game, source):
        self.raw = d
        self.multi = bool(d.get("multi", False))
        sets = d.get("reelsets")
        if not isinstance(sets, list) or not sets or (len(sets) > 1 and not self.multi):
            raise GameDataError("%s: feature.reelsets is a list, of more than one only with multi" % source)
        self.reelsets = [game._reelset(rs, "feature.reelsets") for rs in sets]
        for rs in self.reelsets:
            if len(rs.reels) != game.reels:
                raise GameDataError("%s: every reelset has the base game's reel count" % source)
        self.symbol = _text(d, "symbol", source)
        if self.symbol not in game.scatters:
            raise GameDataError("%s: feature.symbol must be a scatter" % source)
        self.free_games = d.get("free_games")
        if not isinstance(self.free_games, list) or not all(isinstance(n, int) and n >= 0 for n in self.free_games):
            raise GameDataError("%s: feature.free_games lists free games per scatter count" % source)
        self.retrigger = bool(d.get("retrigger", True))
        # Staged reelsets: reelset i takes part in the free games after the
        # unlock_after[i]-th one; reelset 0 from the first. None: all at once.
        self.unlock_after = d.get("unlock_after")
        if self.unlock_after is not None:
            u = self.unlock_after
            if not self.multi or not isinstance(u, list) or len(u) != len(self.reelsets) or \
                    not all(isinstance(n, int) and n >= 0 for n in u) or u[0] != 0 or u != sorted(u):
                raise GameDataError("%s: feature.unlock_after is one rising count per reelset from 0 (multi only)" %
                                    source)
        # The feature's own rules (features/<kind>.py); None: the shared ones alone.
        self.kind = None
        if d.get("kind") is not None:
            from . import features
            try:
                self.kind = features.kind(d["kind"], source)
                self.kind.check(self, game, source)
            except features.FeatureKindError as e:
                raise GameDataError(str(e))
        paying = [n for n in self.free_games if n > 0]
        # What a triggering scatter brings at the least: sent with every paid spin of a staged game.
        self.potential_free_spins = paying[0] if paying else 0

    def is_open(self, index, played):
        """Reelset `index` spins in the free game that follows `played` free games."""
        return self.unlock_after is None or self.unlock_after[index] <= played


def _check_stops(game, reelset, stops):
    if not isinstance(stops, list) or len(stops) != len(reelset.reels):
        return "one stop per reel"
    for sid, stop in zip(reelset.reels, stops):
        if not isinstance(stop, int) or isinstance(stop, bool) or not 0 <= stop < len(game.strips[sid]):
            return "stop %r outside strip %s" % (stop, sid)
    return None


def _text(d, key, source):
    v = d.get(key) if isinstance(d, dict) else None
    if not isinstance(v, str) or not v:
        raise GameDataError("%s: %s must be a non-empty text" % (source, key))
    return v


def _int(d, key, source, least):
    v = d.get(key)
    if not isinstance(v, int) or v < least:
        raise GameDataError("%s: %s must be a whole number of at least %d" % (source, key, least))
    return v


def load_game(path):
    try:
        with open(path, encoding="utf-8") as f:
            d = json.load(f)
    except (OSError, ValueError) as e:
        raise GameDataError("%s: %s" % (path, e))
    game = GameDef(d, os.path.basename(path))
    if game.key + ".json" != os.path.basename(path):
        raise GameDataError("%s: the file is named after its key" % path)
    return game


def load_games(folder=GAMES_DIR):
    """Every game file of the folder by key; one bad file stops the server
    with its reason instead of serving a game half read."""
    games = {}
    if not os.path.isdir(folder):
        return games
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json"):
            game = load_game(os.path.join(folder, name))
            games[game.key] = game
    for game in list(games.values()):
        for key in game.variants:
            if key in games:
                raise GameDataError("%s: variant %s is a game of its own" % (game.source, key))
            games[key] = game.variant(key)
    # Strip ids are looked up without the game ("a/get_reels.php"), so they are unique.
    owner = {}
    for game in games.values():
        if game.variant_of:
            continue
        for sid in game.strips:
            if sid in owner:
                raise GameDataError("strip %s is in both %s and %s" % (sid, owner[sid], game.key))
            owner[sid] = game.key
    return games
