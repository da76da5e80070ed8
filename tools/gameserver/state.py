"""Server state: device sessions, players, purchases and the catalogues the
answers are built from. One lock guards all of it; callers hold `State.lock`."""

import collections
import json
import os
import random
import secrets
import threading
import time

SERVER_VERSION = "1.0.0"
STATE_FILE = "state.json"
MAX_SESSIONS = 256          # oldest device sessions are forgotten beyond this
MAX_EXCHANGES = 64          # answered request ids kept per session for retries
MAX_SLOTS_LOG = 1000
DAY_US = 86_400_000_000


_clock_offset_us = 0


def set_clock_offset(seconds):
    """Moves the server's clock away from the machine's, so that tests show
    which clock a client signs with."""
    global _clock_offset_us
    _clock_offset_us = int(round(seconds * 1e6))


def now_us():
    """Server time: microseconds since 1970-01-01 UTC, on the server's clock."""
    return time.time_ns() // 1000 + _clock_offset_us


LEVEL_CATEGORIES = ("Chrome", "Bronze", "Silver", "Gold", "Platinum")


def _level_table(count=20):
    """(level, name, points at which it starts, maximum bet in coins); the
    name is the category, four levels each, and the number ("Chrome 1")."""
    per = -(-count // len(LEVEL_CATEGORIES))
    return [(n, "%s %d" % (LEVEL_CATEGORIES[(n - 1) // per], n), 500 * n * (n - 1), 100 * n)
            for n in range(1, count + 1)]


LEVELS = _level_table()

# Called with (state, player) after a player is made (people.py).
NEW_PLAYER_HOOKS = []

DEFAULT_PRODUCTS = {
    "coins_10000": {"Name": "coins_10000", "Coins": "10000", "Description": "10,000 coins",
                    "Features": "", "Price": "0.99", "Pot_Percent": "0"},
    "coins_60000": {"Name": "coins_60000", "Coins": "60000", "Description": "60,000 coins",
                    "Features": "penny_pot_bonus", "Price": "4.99", "Pot_Percent": "10"},
    "coins_150000": {"Name": "coins_150000", "Coins": "150000", "Description": "150,000 coins",
                     "Features": "penny_pot_bonus", "Price": "9.99", "Pot_Percent": "15"},
}

# Products the store's offers sell beside the coin packs; the product list
# leaves them out. "Wheel_Spins" adds bought spins of the daily wheel.
OFFER_PRODUCTS = {
    "offer_coins_100000": {"Name": "offer_coins_100000", "Coins": "100000", "Description": "100,000 coins",
                           "Features": "", "Price": "1.99"},
    "wheel_spin": {"Name": "wheel_spin", "Coins": "0", "Description": "Another spin of the daily wheel",
                   "Features": "", "Price": "0.99", "Wheel_Spins": "1"},
}

DEFAULT_GAMES = {
    "testslot": {"min_level": 1, "priority": 1.0},
    "thornvale": {"min_level": 1, "priority": 2.0},
    "nightmarrow": {"min_level": 1, "priority": 3.0},
    "orbellane_ss": {"min_level": 1, "priority": 4.0},
}


class Player:
    def __init__(self, player_id, key, balance):
        self.player_id = player_id
        self.key = key                      # device_player_key issued to the client
        self.name = "Player " + player_id
        self.balance = float(balance)
        self.points = 0
        self.total_spins = 0
        self.messages = []                  # MessageData dicts plus "key"
        self.events = []                    # EventData dicts plus "key" and "game"
        self.system_read_upto = -1          # newest system message acknowledged
        self.social_id = None
        self.social_logged_in = False
        self.email_opt_in = False
        self.notifications = "1"
        self.client_state = ""
        self.login_session = None           # DeviceSession id holding the login
        self.login_udid = None
        self.login_elsewhere = False        # a login on another device, made by control
        self.games = {}                     # game key -> progress (handlers_game)
        self.wheel = {"day": -1, "consecutive": 0, "daily_spins": 0, "extra_spins": 0}
        self.wheel_cards = []               # the day's multiplier cards (wheel.py)
        self.bonus_since = now_us()         # the loyalty bonus accrues from here (bonuses.py)
        self.ledger_start = self.balance    # the ledger (ledger.py): balance = start + sum
        self.ledger_sum = 0.0
        self.ledger_count = 0
        self.ledger = []
        self.total_wins = 0.0
        self.inbox = []                     # inbox messages (services.py)
        self.bonuses = {}                   # claim state per bonus (bonuses.py)
        self.race = {}                      # weekly-race entry and results (race.py)
        self.created = now_us()             # joined, server time (people.py)
        self.top_win = 0.0
        self.game_wins = {}                 # coins won per game key
        self.seeded = False                 # a seeded friend (--friends)

    def level(self):
        current = LEVELS[0]
        for row in LEVELS:
            if self.points >= row[2]:
                current = row
        return current

    def to_json(self):
        d = dict(self.__dict__)
        d.pop("login_session")
        return d

    @classmethod
    def from_json(cls, d):
        p = cls(d["player_id"], d["key"], d["balance"])
        for k, v in d.items():
            if hasattr(p, k):
                setattr(p, k, v)
        p.login_session = None
        return p


class Exchange:
    """An answered request id: what was asked and what was answered."""

    def __init__(self, key, answer):
        self.key = key
        self.answer = answer


class DeviceSession:
    def __init__(self, sid, salt, request_id):
        self.sid = sid
        self.salt = salt
        self.created = time.time()
        self.last_active = self.created
        self.device_authed = False
        self.udid = None
        self.instance_id = None
        self.player_id = None
        self.revoked = False                # another device took the player's login
        self.current_id = request_id        # the id the next post must carry
        self.exchanges = collections.OrderedDict()
        self.decoys = collections.OrderedDict()  # ids put on unsigned answers, never valid

    def classify(self, request_id, key):
        """"fresh", "retry" (same exchange again), "reused" (an answered id on
        another exchange) or "unknown" (never issued to this session)."""
        if request_id == self.current_id:
            return "fresh"
        ex = self.exchanges.get(request_id)
        if ex is None:
            return "unknown"
        return "retry" if ex.key == key else "reused"

    def add_decoy(self, request_id):
        self.decoys[request_id] = True
        while len(self.decoys) > MAX_EXCHANGES:
            self.decoys.popitem(last=False)

    def record(self, request_id, key, answer, next_id):
        self.exchanges[request_id] = Exchange(key, answer)
        while len(self.exchanges) > MAX_EXCHANGES:
            self.exchanges.popitem(last=False)
        self.current_id = next_id


class Purchase:
    def __init__(self, receipt_key, product, player_id, coins):
        self.receipt_key = receipt_key
        self.product = product
        self.player_id = player_id
        self.coins = coins
        self.state = "issued"               # issued, credited, cancelled
        self.receipt_digest = None
        self.reason = None
        self.trigger = None
        self.scene = None

    def to_json(self):
        return dict(self.__dict__)

    @classmethod
    def from_json(cls, d):
        p = cls(d["receipt_key"], d["product"], d["player_id"], d["coins"])
        p.__dict__.update(d)
        return p


class State:
    def __init__(self, settings):
        self.lock = threading.RLock()
        self.settings = settings
        self.state_dir = settings.state_dir
        self.reset()
        if self.state_dir:
            self._load()

    def reset(self):
        self.rng = random.Random(self.settings.seed)   # draws of game outcomes
        # The daily wheel's own draws: spinning it (or not) leaves the games' seeded draws as they are.
        self.wheel_rng = random.Random("wheel %s" % self.settings.seed)
        self.sessions = collections.OrderedDict()
        self.next_session = 1
        self.players = {}
        self.next_player = 1001
        self.purchases = {}
        self.system_messages = []
        self.meta_overrides = {}
        self.config_servers = list(self.settings.config_servers)
        self.products = json.loads(json.dumps(DEFAULT_PRODUCTS))
        self.games = json.loads(json.dumps(DEFAULT_GAMES))
        levels = getattr(self.settings, "game_levels", {})
        for key in getattr(self.settings, "game_keys", ()):
            entry = self.games.setdefault(key, {"min_level": 1, "priority": float(len(self.games) + 1)})
            # A game's data file says from which level it is unlocked.
            if key in levels:
                entry["min_level"] = levels[key]
        self.next_spin = 0                  # spin ids
        self.slots_log = []
        self.extensions = {}        # server-wide state of the service modules, by module
        self._last_time = 0
        self._used_times = set()

    # --- identities -----------------------------------------------------

    def unique_time(self, at=None):
        """A server time no other message or event carries, since the client
        acknowledges them by created time."""
        t = int(at) if at is not None else max(now_us(), self._last_time + 1)
        while t in self._used_times:
            t += 1
        self._used_times.add(t)
        self._last_time = max(self._last_time, t)
        return t

    @staticmethod
    def token(nbytes=16):
        return secrets.token_hex(nbytes)

    # --- device sessions ------------------------------------------------

    def new_session(self):
        s = DeviceSession(self.next_session, self.token(16), self.token(8))
        self.next_session += 1
        self.sessions[s.sid] = s
        while len(self.sessions) > MAX_SESSIONS:
            self.sessions.popitem(last=False)
        return s

    def sessions_newest_first(self):
        return reversed(list(self.sessions.values()))

    def session_by_request_id(self, request_id):
        if not request_id:
            return None
        for s in self.sessions_newest_first():
            if s.current_id == request_id or request_id in s.exchanges:
                return s
        return None

    def latest_player_session(self):
        best = None
        for s in self.sessions.values():
            if s.device_authed and s.player_id and (best is None or s.last_active >= best.last_active):
                best = s
        return best

    # --- players --------------------------------------------------------

    def new_player(self, key=None, notify=True):
        pid = str(self.next_player)
        self.next_player += 1
        p = Player(pid, key or self.token(20), self.settings.start_balance)
        self.players[pid] = p
        if notify:
            for hook in NEW_PLAYER_HOOKS:
                hook(self, p)
        return p

    def player_by_key(self, key):
        for p in self.players.values():
            if p.key == key:
                return p
        return None

    def player_by_social_id(self, social_id):
        for p in self.players.values():
            if p.social_id == social_id:
                return p
        return None

    def latest_player(self):
        s = self.latest_player_session()
        if s is not None and s.player_id in self.players:
            return self.players[s.player_id]
        if self.players:
            return self.players[max(self.players, key=int)]
        return None

    def login_conflict(self, player, udid):
        """True when the player's login is held by another device."""
        if player.login_elsewhere:
            return True
        holder = self.sessions.get(player.login_session)
        if holder is None or holder.revoked or holder.player_id != player.player_id:
            return False
        return holder.udid != udid

    def bind_login(self, session, player):
        """The session now holds the player's login; a login held by another
        session of the player ends (its posts meet "Expired User Session")."""
        holder = self.sessions.get(player.login_session)
        if holder is not None and holder is not session and holder.player_id == player.player_id:
            holder.revoked = True
        player.login_session = session.sid
        player.login_udid = session.udid
        player.login_elsewhere = False
        session.player_id = player.player_id
        session.revoked = False

    # --- purchases ------------------------------------------------------

    def product(self, product_id):
        """A coin pack of the product list or an offer's product, by key or name."""
        for table in (self.products, OFFER_PRODUCTS):
            if product_id in table:
                return table[product_id]
            for item in table.values():
                if item.get("Name") == product_id:
                    return item
        return None

    def receipt_in_use(self, digest):
        for p in self.purchases.values():
            if p.receipt_digest == digest:
                return p
        return None

    # --- persistence ----------------------------------------------------

    def _path(self):
        return os.path.join(self.state_dir, STATE_FILE)

    def _load(self):
        path = self._path()
        if not os.path.exists(path):
            return
        try:
            with open(path, encoding="utf-8") as f:
                d = json.load(f)
            players = {k: Player.from_json(v) for k, v in d.get("players", {}).items()}
            purchases = {k: Purchase.from_json(v) for k, v in d.get("purchases", {}).items()}
        except (OSError, ValueError, KeyError, TypeError) as e:
            raise SystemExit("unreadable state file %s: %s" % (path, e))
        self.players = players
        self.purchases = purchases
        self.next_player = int(d.get("next_player", 1001))
        self.system_messages = d.get("system_messages", [])
        self._last_time = int(d.get("last_time", 0))
        self.next_spin = int(d.get("next_spin", 0))   # spin ids stay unique across restarts
        for m in self.system_messages:
            self._used_times.add(m["Created_Time"])
        for p in self.players.values():
            self._used_times.update(m["Created_Time"] for m in p.messages)
            self._used_times.update(e["created_time"] for e in p.events)

    def save(self):
        """Written to a temporary name and renamed, so a crash keeps the old file."""
        if not self.state_dir:
            return
        d = {
            "version": 1,
            "next_player": self.next_player,
            "last_time": self._last_time,
            "next_spin": self.next_spin,
            "players": {k: p.to_json() for k, p in self.players.items()},
            "purchases": {k: p.to_json() for k, p in self.purchases.items()},
            "system_messages": self.system_messages,
        }
        os.makedirs(self.state_dir, exist_ok=True)
        tmp = self._path() + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(d, f, ensure_ascii=False, indent=1)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, self._path())
