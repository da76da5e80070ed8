"""Feature kinds: a game file's "feature": {"kind": NAME, NAME: {...}} names the
module (features/<name>.py) that plays the game's own feature rules on top of
the shared free games: what the trigger awards and its answer carries, which
reelsets a free game spins, the window each reelset shows and pays, what each
free game's part adds, what an open feature carries at session start, and the
choices "feature_choose.php" takes. A feature without a kind plays the shared
rules alone (the test games, Thornvale).

A kind is an instance of a Kind subclass; every hook has the shared rules as
its default, so a module writes only what its game does differently. The
hooks are pure functions of the game, the running feature `f` (the player's
progress record: "id", "left", "done", "total", "line_bet", "positions" and
whatever the kind keeps in it, all JSON-safe so the state folder keeps it)
and the server's generator; the same hooks drive the return-to-player
simulation, so what it measures is what the server pays."""

import importlib
import os
import re

_NAME = re.compile(r"^[a-z][a-z0-9_]*$")
_FOLDER = os.path.dirname(os.path.abspath(__file__))


class FeatureKindError(ValueError):
    pass


class Kind:
    """The shared rules; a kind module subclasses this and sets `name`."""

    name = None

    def check(self, feature, game, source):
        """Raises FeatureKindError when the game file's block for this kind
        (feature.raw[self.name]) cannot be played."""

    def award(self, rng, game, f, outcome):
        """The paid spin `outcome` won the feature `f` (its free games in
        f["left"]): a kind draws its values into f and may change f["left"]."""

    def feature_fields(self, f, where):
        """Keys the feature block adds, as texts or JSON values: where is
        "award" (the triggering spin), "spin" (each free game's block) or
        "session" (the open feature at session start)."""
        return {}

    def has_part(self, game, f, index):
        """Reelset `index` of the feature belongs to this feature's layout: its
        answers carry a part for it (spinning or standing still) and an open
        feature resumes it. Every reelset by default."""
        return True

    def spins(self, game, f, index):
        """Reelset `index` of the feature spins in the next free game (one of
        the layout that does not spin stands where it is and wins nothing)."""
        return self.has_part(game, f, index) and game.feature.is_open(index, f["done"])

    def window(self, rng, game, f, index, reelset, window):
        """(window, part fields) of one reelset's free game: the window the
        client will show once it has placed what the part's fields say, which
        is the window the server pays; by default the landed one, no fields.
        A window of None pays the reelset nothing: it shows the landed window
        without a match."""
        return window, {}

    def part(self, rng, game, f, index, reelset, outcome):
        """(part fields, paid coins) of one reelset's free game after its
        window was paid as `outcome`: the coins are the part's "paytable_win"
        and go to the ledger; by default the window's win."""
        return {}, outcome.win

    def choose(self, rng, game, f, form):
        """(data, None) for a "feature_choose.php" post, or (None, reason)."""
        return None, "no choice to make"

    def feature_credit(self, rng, game, f):
        """(fields of part "0", coins) a free game pays beside its parts' wins
        (a bonus screen's coins), once its parts are paid and before its count
        moves on (f["left"] is still the count it was played with): the coins
        go to the ledger as "feature" and count in the feature's win; by
        default nothing."""
        return {}, 0

    def free_reelset(self, game, f, index, reelset):
        """The reelset (strips and paytable) part `index` of a free game spins
        on; by default the file's."""
        return reelset

    #: The free games play on a reelset of their own (a second machine on the
    #: client): the base game keeps its position for the session's
    #: "start_reels"/"start_stops", and the feature starts on its own strips.
    keeps_base = False

    def strip_ids(self, game):
        """Strips the feature's parts may name beside the reelsets' (sent with the session's "reels")."""
        return []

    def refuse_spin(self, game, f):
        """A reason to refuse the next free game (a choice not made yet), or None."""
        return None

    # ---- hooks with the call (the player's progress, scripted values, the ledger) ----------

    #: Names a test may script beside the stops of a control "outcomes" item (take_extra).
    SCRIPT_KEYS = ()

    def on_paid_spin(self, call, game, progress, total_bet):
        """After a paid spin's bet is taken."""

    def on_trigger(self, call, game, progress, f):
        """After award, with the call: scripted values, the player's progress."""

    def on_free_game(self, call, game, progress, f):
        """Before a free game is played, its scripted stops taken: a text
        refuses the free game with that reason."""
        return None

    def on_free_spin(self, call, game, progress, f, part, spin_id):
        """After a free game is paid; `part` is the answer's first part, to add keys to."""


_loaded = {}


def kind(name, source="feature"):
    """The Kind of a name; FeatureKindError for a name with no module here."""
    if not isinstance(name, str) or not _NAME.match(name) or \
            not os.path.isfile(os.path.join(_FOLDER, name + ".py")):
        raise FeatureKindError("%s: feature.kind %r names no module of tools/gameserver/features" % (source, name))
    if name not in _loaded:
        module = importlib.import_module("." + name, __name__)
        found = getattr(module, "KIND", None)
        if not isinstance(found, Kind):
            raise FeatureKindError("%s: features/%s.py defines no KIND" % (source, name))
        _loaded[name] = found
    return _loaded[name]


SHARED = Kind()


def module(feature):
    """The Kind of a FeatureDef; the shared rules for none."""
    if feature is None:
        return SHARED
    return getattr(feature, "kind", None) or SHARED
