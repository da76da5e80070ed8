"""Feature kinds: a game file's "feature": {"kind": NAME, ...} names the module
that plays its feature's own rules on top of the shared free games (which
reelsets spin, what the award and the open feature carry, what each free
game's part adds). A feature without a kind plays the shared rules alone."""

from . import gong

KINDS = {"gong": gong}


def module(feature):
    """The kind's module of a FeatureDef, or None for the shared rules."""
    return KINDS.get(getattr(feature, "kind", None)) if feature is not None else None
