"""A game's own feature rules, beside the shared ones of handlers_game: a
game file names its module with "feature": {"kind": NAME}, and the module
tools/gameserver/features/NAME.py adds what that game's answers carry. Every
hook is optional; a game without a kind plays the shared rules alone.

A module may define:
- validate(game, feature_dict): reads and checks its part of the game file at
  load (raise gamedata.GameDataError); what it returns is kept as game.feature.rules.
- on_paid_spin(call, game, progress, total_bet): after a paid spin's bet is taken.
- on_trigger(call, game, progress, feature): a paid spin won the feature; the
  feature record is new (its "keys" go into every feature block).
- free_reelset(game, feature, index, reelset): the reelset a free game of
  part `index` spins on (default: the file's).
- on_free_spin(call, game, progress, feature, part, spin_id): after a free
  game is paid; `part` is the answer's first part, to add keys to.
- SCRIPT_KEYS: names a test may script beside the stops of a control "outcomes" item.
- simulate_feature(game, rng): for the return-to-player report, a feature
  record of the kind a trigger makes (free_reelset reads it)."""

import importlib
import re

_KIND = re.compile(r"^[a-z][a-z0-9_]*$")
_modules = {}


def module(kind):
    """The module of a kind, or None for no kind; ValueError for a name that is no module."""
    if not kind:
        return None
    if not isinstance(kind, str) or not _KIND.match(kind):
        raise ValueError("feature kind %r is not a module name" % (kind,))
    if kind not in _modules:
        try:
            _modules[kind] = importlib.import_module("%s.%s" % (__name__, kind))
        except ImportError as e:
            raise ValueError("no feature module %r: %s" % (kind, e))
    return _modules[kind]


def hook(game, name):
    """The module's hook `name` for a game, or None."""
    feature = getattr(game, "feature", None)
    m = getattr(feature, "module", None) if feature is not None else None
    return getattr(m, name, None) if m is not None else None
