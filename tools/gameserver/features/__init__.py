"""Feature kinds: a game file's "feature": {"kind": NAME, ...} names the module
that plays its feature's own rules on top of the shared free games (which
reelsets spin, what the award and the open feature carry, what each free
game's part adds). A feature without a kind plays the shared rules alone.

Every kind has check, award, is_open, feature_fields, award_fields and bonus
(see gong.py). A kind may also have these, called when present:
- on_paid_spin(call, game, progress, total_bet): after a paid spin's bet is taken.
- on_trigger(call, game, progress, feature): after award, with the call (scripted values).
- free_reelset(game, feature, index, reelset): the reelset a free game of
  part `index` spins on (default: the file's).
- on_free_spin(call, game, progress, feature, part, spin_id): after a free
  game is paid; `part` is the answer's first part, to add keys to.
- free_outcome(rng, game, reelset, stops, line_bet, with_features, scripted):
  the (outcome, answer members) of a free game whose window the kind changes
  before it is paid, with check_cells(game, scripted) for what a test scripts
  for it under its SCRIPT_KEYS.
- SCRIPT_KEYS: names a test may script beside the stops of a control "outcomes" item."""

from . import bottles, gong, tidewhistle

KINDS = {"gong": gong, "tidewhistle": tidewhistle, "bottles": bottles}


def module(feature):
    """The kind's module of a FeatureDef, or None for the shared rules."""
    return KINDS.get(getattr(feature, "kind", None)) if feature is not None else None


def hook(game, name):
    """A kind's optional hook `name` for a game, or None."""
    return getattr(module(getattr(game, "feature", None)), name, None)
