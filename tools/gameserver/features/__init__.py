"""Game features by kind: a game file's "feature": {"kind": NAME, ...} names
the module here that plays its free games beyond the common rules (scatters
win free games, each free game pays its window). A kind module offers:

- check(d, game, source): reads its own members of the feature block, raises
  GameDataError for a bad one, and returns its settings;
- free_outcome(rng, game, reelset, stops, line_bet, with_features, settings,
  scripted): the free game's Outcome and the members it adds to the answer;
- resume(feature_state, block): the members the open feature adds to the
  session's "unfinished_feature".

A game without a kind plays the common rules only."""

from . import bottles

KINDS = {bottles.KIND: bottles}


def lookup(kind):
    """The module of a kind; None for an unknown one."""
    return KINDS.get(kind)
