"""Tidewhistle: a treasure-chest pick grants free spins and 0 to 3 extra
wilds, and three pots ("polly", "peggy", "pirate") are won in free games.

- At the trigger the feature block gains "freespins" (the free games won) and
  "nr_wilds" (drawn 0 to 3), both texts; every later block and the open
  feature at session start carry them too.
- A free game spins on the strips for that many extra wilds
  (`feature.wild_reelsets[n]`; 0 is the feature's own reelset); "stop_reels"
  names them. The base machine keeps its own position: the session's
  "start_reels"/"start_stops" stay the base game's while a feature runs.
- Every paid spin adds `pots.share` of its total bet to each pot. Every free
  game answers "jackpots": the pots' values as whole-coin texts; about one in
  `pots.chance` also "awarded": the name of the pot won, whose value (before
  the reset) is credited through the ledger, the pot then back at its seed.
  Pots belong to the player's game progress, so they persist with the state.

Game file: "feature": {"kind": "tidewhistle", "wild_reelsets": {"1": {...},
"2": {...}, "3": {...}}, "pots": {"seeds": {"polly": 500, ...}, "share": 0.01,
"chance": 10, "weights": {"polly": 5, ...}}}."""

import math

from .. import race
from ..gamedata import GameDataError
from . import Kind

POTS = ("polly", "peggy", "pirate")
MAX_WILDS = 3
#: Values a test may script beside the stops (handlers_game.ScriptedOutcomes.take_extra).
SCRIPT_KEYS = ("nr_wilds", "awarded")
KEEP_WON = 50  # pots won kept per player for inspection


class Rules:
    def __init__(self, wild_reelsets, seeds, share, chance, weights):
        self.wild_reelsets = wild_reelsets  # extra wilds -> ReelsetDef; 0 is absent (the feature's own)
        self.seeds = seeds
        self.share = share
        self.chance = chance
        self.weights = weights


def check(feature, game, source):
    """Reads the game's own rules into feature.rules; GameDataError when they cannot be played."""
    feature.rules = validate(game, feature.raw)


def validate(game, d):
    where = "%s: feature" % game.source
    wild = d.get("wild_reelsets")
    if not isinstance(wild, dict) or set(wild) != {str(n) for n in range(1, MAX_WILDS + 1)}:
        raise GameDataError("%s.wild_reelsets names the reelsets for 1, 2 and 3 extra wilds" % where)
    sets = {}
    for n, rs in wild.items():
        r = game._reelset(rs, "feature.wild_reelsets." + n)
        if len(r.reels) != game.reels:
            raise GameDataError("%s.wild_reelsets.%s has the base game's reel count" % (where, n))
        sets[int(n)] = r
    pots = d.get("pots")
    if not isinstance(pots, dict):
        raise GameDataError("%s.pots is an object" % where)
    seeds, weights = pots.get("seeds"), pots.get("weights")
    share, chance = pots.get("share"), pots.get("chance")
    if not isinstance(seeds, dict) or set(seeds) != set(POTS) or \
            not all(isinstance(v, int) and v > 0 for v in seeds.values()):
        raise GameDataError("%s.pots.seeds gives each pot a whole positive seed" % where)
    if not isinstance(weights, dict) or set(weights) != set(POTS) or \
            not all(isinstance(v, int) and v > 0 for v in weights.values()):
        raise GameDataError("%s.pots.weights gives each pot a whole positive weight" % where)
    if not isinstance(share, (int, float)) or not 0 <= share < 1:
        raise GameDataError("%s.pots.share is a fraction of the bet, from 0 below 1" % where)
    if not isinstance(chance, int) or chance < 1:
        raise GameDataError("%s.pots.chance is one free game in that many" % where)
    return Rules(sets, dict(seeds), float(share), chance, dict(weights))


def _pots(game, progress):
    """The player's pots in this game, started at their seeds."""
    pots = progress.get("pots")
    if not isinstance(pots, dict) or set(pots) != set(POTS):
        pots = {k: float(v) for k, v in game.feature.rules.seeds.items()}
        progress["pots"] = pots
    return pots


def _whole(value):
    return str(int(math.floor(value + 1e-9)))


def on_paid_spin(call, game, progress, total_bet):
    pots = _pots(game, progress)
    for k in POTS:
        pots[k] += total_bet * game.feature.rules.share


def award(rng, game, f):
    """The pick's grant: the free games won and 0 to 3 extra wilds."""
    f["keys"] = {"freespins": str(f["left"]), "nr_wilds": str(rng.randint(0, MAX_WILDS))}


def on_trigger(call, game, progress, feature):
    # A test may script the extra wilds with the trigger's stops: {"base": [...], "nr_wilds": n}.
    scripted = call.app.outcomes.take_extra(game.key, "nr_wilds")
    if isinstance(scripted, int) and not isinstance(scripted, bool) and 0 <= scripted <= MAX_WILDS:
        feature["keys"]["nr_wilds"] = str(scripted)
    # The free games play on their own machine: the base one stays where it stood.
    feature["base_last"] = dict(progress["last"])


def is_open(f, index):
    return True


def feature_fields(f, where):
    """The grant in every feature block: the award's, each free game's and the open feature's."""
    return dict(f.get("keys") or {})


def award_fields(f):
    return {}


def bonus(rng, game, rs, outcome, line_bet):
    """No bonus of its own inside a part: the pots come beside it (on_free_spin)."""
    return {}, 0


def _wilds(feature):
    try:
        n = int(feature.get("keys", {}).get("nr_wilds", "0"))
    except ValueError:
        n = 0
    return min(max(n, 0), MAX_WILDS)


def free_reelset(game, feature, index, reelset):
    n = _wilds(feature)
    return game.feature.rules.wild_reelsets.get(n, reelset) if n else reelset


def on_free_spin(call, game, progress, feature, part, spin_id):
    rules = game.feature.rules
    pots = _pots(game, progress)
    jackpots = {}
    rng = call.state.rng
    # A test may script the pot with the free game's stops: {"0": [...], "awarded": "polly"} ("" for none).
    scripted = call.app.outcomes.take_extra(game.key, "awarded")
    if isinstance(scripted, str) and (scripted in POTS or scripted == ""):
        won = scripted or None
    elif rng.randrange(rules.chance) == 0:
        won = rng.choices(POTS, weights=[rules.weights[k] for k in POTS])[0]
    else:
        won = None
    if won:
        coins = float(_whole(pots[won]))
        # A pot is paid beside the lines: the ledger books it as a bonus, as the lobby's bonus pot.
        race.credit_win(call, "bonus", coins, spin_id)
        won_list = progress.setdefault("pots_won", [])
        won_list.append({"pot": won, "coins": coins, "spin_id": spin_id})
        del won_list[:-KEEP_WON]
        pots[won] = float(rules.seeds[won])
        jackpots["awarded"] = won
    for k in POTS:
        jackpots[k] = _whole(pots[k])
    # Keys in the order the client's pot labels list them, "awarded" last.
    part["jackpots"] = {k: jackpots[k] for k in POTS}
    if "awarded" in jackpots:
        part["jackpots"]["awarded"] = jackpots["awarded"]
    if "base_last" in feature:
        progress["last"] = dict(feature["base_last"])


class Tidewhistle(Kind):
    """The tidewhistle rules through the feature-kind hooks."""

    name = "tidewhistle"
    SCRIPT_KEYS = SCRIPT_KEYS

    def check(self, feature, game, source):
        check(feature, game, source)

    def award(self, rng, game, f, outcome):
        award(rng, game, f)

    def feature_fields(self, f, where):
        return feature_fields(f, where)

    def free_reelset(self, game, f, index, reelset):
        return free_reelset(game, f, index, reelset)

    def on_paid_spin(self, call, game, progress, total_bet):
        on_paid_spin(call, game, progress, total_bet)

    def on_trigger(self, call, game, progress, f):
        on_trigger(call, game, progress, f)

    def on_free_spin(self, call, game, progress, f, part, spin_id):
        on_free_spin(call, game, progress, f, part, spin_id)


KIND = Tidewhistle()
