"""Feature kinds: a game file's "feature": {"kind": NAME, ...} names the module
that plays its feature's own rules on top of the shared free games (which
reelsets spin, what the award and the open feature carry, what each free
game's part adds). A feature without a kind plays the shared rules alone.

A kind module offers check(feature, game, source) (raises ValueError for a
feature block it cannot play), award(rng, game, f), award_fields(f),
feature_fields(f, where), is_open(f, index) and bonus(rng, game, rs,
outcome, line_bet) -> (fields, coins); and, when it changes a free game's
window before it is paid, free_outcome(rng, game, rs, stops, line_bet,
with_features, scripted) -> (outcome, members of the answer), with
check_cells(game, scripted) for what a test scripts for it ("subs")."""

from . import bottles, gong

KINDS = {"gong": gong, "bottles": bottles}


def module(feature):
    """The kind's module of a FeatureDef, or None for the shared rules."""
    return KINDS.get(getattr(feature, "kind", None)) if feature is not None else None
