"""The orb pick (dunewright_2_ss): the trigger draws five values of 1 to 8
("freespins_each", a comma text: what the five orbs the player picks reveal,
in pick order), whose sum is the free games granted. The pick sets the
client's multiplier back to 1, so the trigger announces 1 ("next_multiplier")
and the first free game pays its window once; each free game's answer then
announces the multiplier of the next one, drawn from 1 to 8 by the kind's
weights, and each free game's win is multiplied by the multiplier announced
before it. The live answers carry "next_multiplier" as a JSON integer, the
open feature as a text, beside "freespins_each".

The game file's feature block holds, beside the shared keys:

    "kind": "orb_pick",
    "orb_pick": {"multipliers": [40, 25, 12, 8, 6, 4, 3, 2]}   # weights of 1 .. 8
"""

from .prism_values import PrismValues

ORBS = 5
MOST_PER_ORB = 8


class OrbPick(PrismValues):
    name = "orb_pick"

    def award(self, rng, game, f, outcome):
        f["each"] = [rng.randint(1, MOST_PER_ORB) for _ in range(ORBS)]
        f["left"] = sum(f["each"])
        f["multiplier"] = 1


KIND = OrbPick()
