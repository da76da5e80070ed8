/*
 * Implements the store port with a fake that plays purchases from a script and keeps unconfirmed
 * ones across runs. Initialize, InitiatePurchase, FinishHeld and FetchAdditionalProducts never
 * call back directly: they queue events, which Deliver hands out from a frame-start hook. A
 * purchase with a receipt enters the unconfirmed list and is saved before the listener hears of
 * it. It leaves when the listener returns Complete or ConfirmPendingPurchase is called, and until
 * then it is offered again after each successful initialisation.
 */
#include "platform/sdk/Store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"
#include "platform/data/PrefsStore.h"

namespace platform {

// There is no default case, so a compiler can warn about an enumerator added later. Unknown and
// out-of-range values share the final return.
std::string_view ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      break;
  }
  return "Unknown";
}

std::string_view ToString(StoreInitFailureReason reason) {
  switch (reason) {
    case StoreInitFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case StoreInitFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case StoreInitFailureReason::AppNotKnown:
      break;
  }
  return "AppNotKnown";
}

// Keeps the ids unique and in the order added, which is the order Initialize lists the products
// in.
void StoreConfiguration::AddConsumable(std::string_view productId) {
  const std::string id(productId);
  if (std::find(consumables.begin(), consumables.end(), id) == consumables.end()) consumables.push_back(id);
}

namespace {
std::unique_ptr<Store>& Slot() {
  static std::unique_ptr<Store> store;
  return store;
}

void AppendJsonString(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // Without the cast, bytes above 127 would be negative where char is signed and would be
    // escaped as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

/// A store file larger than this is not one this store wrote.
constexpr std::uintmax_t kMaxUnconfirmedFileBytes = 16 * 1024 * 1024;

// An empty path means there is no data folder; loading and saving then both skip the file.
std::filesystem::path UnconfirmedPath() {
  const std::filesystem::path& folder = AppDataFolder();
  return folder.empty() ? std::filesystem::path() : folder / FakeStore::kUnconfirmedFile;
}

bool IsText(const Json& j, const char* key) { return j.contains(key) && j[key].is_string(); }
}  // namespace

Store& Store::Current() {
  auto& store = Slot();
  if (!store) store = std::make_unique<FakeStore>();
  return *store;
}

void Store::SetCurrent(std::unique_ptr<Store> store) { Slot() = std::move(store); }

// One record serves all kinds: reason is read only for Failed, initReason only for InitFailed, and
// the fetch members only for Fetched.
struct FakeStore::Event {
  enum class Kind { Initialized, InitFailed, Process, Failed, Fetched } kind;
  StoreProduct product;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  StoreInitFailureReason initReason = StoreInitFailureReason::PurchasingUnavailable;
  // A fetch of additional products.
  std::vector<std::string> fetchIds = {};
  std::function<void()> onFetched = {};
  std::function<void(StoreInitFailureReason)> onFetchFailed = {};
};

FakeStore::FakeStore() : hook_(std::make_shared<HookState>()) {
  hook_->store = this;
  // The hook may outlive the fake (and, at exit, the engine's own statics),
  // so the destructor only cuts the link and the hook removes itself later.
  hook_->id = Engine::AddFrameHook(
      FramePhase::FrameStart,
      [state = hook_] {
        // The lambda shares ownership of HookState, not of the fake, so this test is valid after
        // the fake is destroyed.
        if (state->store)
          state->store->Deliver();
        else
          Engine::RemoveFrameHook(state->id);
      },
      true);
}

FakeStore::~FakeStore() { hook_->store = nullptr; }

FakeStore& FakeStore::Install() {
  auto fake = std::make_unique<FakeStore>();
  FakeStore& ref = *fake;
  SetCurrent(std::move(fake));
  return ref;
}

// An id missing from the catalogue still yields a product, with only its id filled in.
StoreProduct FakeStore::Product(const std::string& id) const {
  StoreProduct p;
  p.id = id;
  const auto it = catalogue.find(id);
  if (it == catalogue.end()) return p;
  p.availableToPurchase = it->second.available;
  p.localizedPriceString = it->second.price;
  p.localizedDescription = it->second.description;
  p.localizedTitle = it->second.title;
  p.isoCurrencyCode = it->second.currency;
  return p;
}

// Tries the file once per fake, as loaded_ is set before any check. A file that is too large,
// unreadable or damaged sets fileRefused_, which also stops SaveUnconfirmed from overwriting it.
void FakeStore::LoadUnconfirmed() {
  if (loaded_) return;
  loaded_ = true;
  const std::filesystem::path path = UnconfirmedPath();
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  auto refuse = [&](const std::string& why) {
    fileRefused_ = true;
    LogWarning("Store: " + path.string() + " " + why + "; left as it is, unconfirmed purchases kept for this run only");
  };
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxUnconfirmedFileBytes) return refuse("cannot be read");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return refuse("cannot be read");
  const std::optional<Json> doc = ParseJsonText(text.str());
  if (!doc || !doc->is_object() || !doc->contains("next_transaction") ||
      !(*doc)["next_transaction"].is_number_unsigned() || !doc->contains("unconfirmed") ||
      !(*doc)["unconfirmed"].is_array())
    return refuse("is damaged");
  // Entries collect here first, so one damaged entry rejects the file without leaving half of it
  // in the list.
  std::vector<Unconfirmed> found;
  for (const Json& entry : (*doc)["unconfirmed"]) {
    if (!entry.is_object() || !IsText(entry, "id") || !IsText(entry, "receipt") || !IsText(entry, "transaction") ||
        !entry.contains("deliveries") || !entry["deliveries"].is_number_unsigned())
      return refuse("is damaged");
    // Only the id, receipt, transaction and delivery count come from the file; price and texts are
    // taken from the present catalogue.
    Unconfirmed u{Product(entry["id"].get<std::string>()), 0};
    u.product.receipt = entry["receipt"].get<std::string>();
    u.product.transactionID = entry["transaction"].get<std::string>();
    // The cap keeps the count inside int with room to grow: a stored 5000000000 becomes
    // 1073741824.
    u.deliveries = static_cast<int>(std::min<std::uint64_t>(entry["deliveries"].get<std::uint64_t>(), 1u << 30));
    found.push_back(std::move(u));
  }
  for (auto& u : found) {
    // A purchase already in memory wins over the file's entry with the same transaction id.
    const bool known = std::any_of(unconfirmed.begin(), unconfirmed.end(), [&](const Unconfirmed& v) {
      return v.product.transactionID == u.product.transactionID;
    });
    if (!known) unconfirmed.push_back(std::move(u));
  }
  // Transaction ids of a later run must not repeat those still open.
  nextTransaction_ = std::max(nextTransaction_, (*doc)["next_transaction"].get<std::uint64_t>());
}

void FakeStore::SaveUnconfirmed() {
  LoadUnconfirmed();  // never write over what an earlier run left
  const std::filesystem::path path = UnconfirmedPath();
  if (path.empty() || fileRefused_) return;
  Json list = Json::array();
  // Negative counts are written as 0, because LoadUnconfirmed accepts only unsigned numbers.
  for (const auto& u : unconfirmed)
    list.push_back(Json{{"id", u.product.id},
                        {"receipt", u.product.receipt.value_or("")},
                        {"transaction", u.product.transactionID.value_or("")},
                        {"deliveries", static_cast<std::uint64_t>(std::max(u.deliveries, 0))}});
  const Json doc{{"next_transaction", nextTransaction_}, {"unconfirmed", std::move(list)}};
  // Written beside and renamed over, so a crash leaves the old file or the new one whole.
  std::filesystem::path temp = path;
  // Staying in the same folder keeps the rename within one file system.
  temp += ".tmp";
  std::error_code ec;
  {
    // The inner block closes the stream before the rename, since some platforms refuse to rename
    // an open file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << DumpJson(doc);
    out.flush();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    LogWarning("Store: " + path.string() + " could not be written; unconfirmed purchases kept for this run only");
  }
}

// Matches by transaction id when there is one, otherwise takes the first entry for the product.
// Only a real removal raises confirmed and saves, so a listener that confirms FAKE.3 inside
// ProcessPurchase and then returns Complete is counted once.
bool FakeStore::EraseUnconfirmed(const std::optional<std::string>& transactionID, const std::string& productId) {
  auto it = std::find_if(unconfirmed.begin(), unconfirmed.end(), [&](const Unconfirmed& u) {
    return transactionID ? u.product.transactionID == transactionID : u.product.id == productId;
  });
  if (it == unconfirmed.end()) return false;
  unconfirmed.erase(it);
  ++confirmed;
  SaveUnconfirmed();
  return true;
}

void FakeStore::Initialize(StoreListener* listener, const StoreConfiguration& configuration) {
  calls.emplace_back("Initialize");
  LoadUnconfirmed();
  // The listener is not owned, so it must call RemoveListener before it is destroyed.
  listener_ = listener;
  // Stays false until the Initialized event is delivered; a purchase started before that fails
  // with PurchasingUnavailable.
  initialised = false;
  products_.clear();
  bool anyKnown = false;
  for (const auto& id : configuration.consumables) {
    products_.push_back(Product(id));
    anyKnown = anyKnown || products_.back().availableToPurchase;
  }
  Event e{};
  // One available product is enough to succeed. A scripted failInitialization fails regardless and
  // supplies its own reason.
  if (failInitialization || !anyKnown) {
    e.kind = Event::Kind::InitFailed;
    e.initReason = failInitialization.value_or(StoreInitFailureReason::NoProductsAvailable);
  } else {
    e.kind = Event::Kind::Initialized;
  }
  Queue(std::move(e));
}

void FakeStore::RemoveListener(StoreListener* listener) {
  // The comparison keeps a listener that was already replaced from detaching its successor.
  if (listener_ == listener) listener_ = nullptr;
}

// The pointer refers into products_, so a later Initialize or a delivered fetch can invalidate it.
const StoreProduct* FakeStore::ProductWithID(std::string_view productId) const {
  for (const auto& p : products_)
    if (p.id == productId) return &p;
  return nullptr;
}

std::vector<StoreProduct> FakeStore::AllProducts() const { return products_; }

void FakeStore::FetchAdditionalProducts(const std::vector<std::string>& productIds, std::function<void()> onSuccess,
                                        std::function<void(StoreInitFailureReason)> onFailure) {
  std::string call = "FetchAdditionalProducts";
  for (const auto& id : productIds) call += " " + id;
  calls.push_back(std::move(call));
  // The ids are checked against the catalogue at delivery, so catalogue changes made before then
  // count.
  Event e{Event::Kind::Fetched, {}};
  e.fetchIds = productIds;
  e.onFetched = std::move(onSuccess);
  e.onFetchFailed = std::move(onFailure);
  Queue(std::move(e));
}

void FakeStore::InitiatePurchase(std::string_view productId, std::string_view payload) {
  const std::string id(productId);
  calls.push_back("InitiatePurchase " + id);
  payloads.emplace_back(payload);
  Event failed{Event::Kind::Failed, Product(id)};
  const StoreProduct* p = ProductWithID(id);
  // The checks run in a fixed order and the first that fails gives the reason: not initialised,
  // then unavailable product, then an unconfirmed purchase of the same product.
  if (!initialised) {
    failed.reason = PurchaseFailureReason::PurchasingUnavailable;
  } else if (!p || !p->availableToPurchase) {
    failed.reason = PurchaseFailureReason::ProductUnavailable;
  } else if (std::any_of(unconfirmed.begin(), unconfirmed.end(),
                         [&](const Unconfirmed& u) { return u.product.id == id; })) {
    failed.reason = PurchaseFailureReason::ExistingPurchasePending;
  } else {
    Outcome outcome;
    // Only a purchase that passes the checks uses up a scripted outcome; once the script is empty,
    // a default Outcome applies.
    if (!outcomes.empty()) {
      outcome = outcomes.front();
      outcomes.pop_front();
    }
    if (outcome.kind == Outcome::Kind::Hold) {
      held_.push_back({id, std::string(payload)});
    } else {
      Complete(id, std::string(payload), outcome);
    }
    return;
  }
  Queue(std::move(failed));
}

bool FakeStore::FinishHeld(Outcome outcome) {
  // Held purchases finish oldest first. Hold is refused as an answer, so the purchase stays held.
  if (held_.empty() || outcome.kind == Outcome::Kind::Hold) return false;
  Held h = std::move(held_.front());
  held_.pop_front();
  Complete(h.productId, h.payload, outcome);
  return true;
}

void FakeStore::Complete(const std::string& productId, const std::string& payload, Outcome outcome) {
  Event e{Event::Kind::Process, Product(productId)};
  switch (outcome.kind) {
    case Outcome::Kind::Fail:
      e.kind = Event::Kind::Failed;
      e.reason = outcome.reason;
      break;
    // Still goes out as a Process event, but without a receipt it is never listed as unconfirmed
    // or saved.
    case Outcome::Kind::NoReceipt:
      break;
    case Outcome::Kind::Succeed:
    // Neither caller passes Hold: InitiatePurchase sets such purchases aside and FinishHeld
    // refuses it.
    case Outcome::Kind::Hold: {
      // With the counter at 7 this purchase becomes FAKE.7 and the counter 8. The 8 is saved with
      // the purchase on delivery, so a later run that loads the file does not reuse the id.
      const std::string tid = "FAKE." + std::to_string(nextTransaction_++);
      std::string receipt = "{\"Store\":\"FakeStore\",\"TransactionID\":";
      AppendJsonString(receipt, tid);
      receipt += ",\"ProductID\":";
      AppendJsonString(receipt, productId);
      receipt += ",\"Payload\":";
      AppendJsonString(receipt, payload);
      receipt += "}";
      e.product.receipt = std::move(receipt);
      e.product.transactionID = tid;
      break;
    }
  }
  Queue(std::move(e));
}

void FakeStore::ConfirmPendingPurchase(const StoreProduct& product) {
  calls.push_back("Confirm " + product.id);
  EraseUnconfirmed(product.transactionID, product.id);
}

void FakeStore::Queue(Event event) { queue_.push_back(std::move(event)); }

// Handles the events queued so far and returns false if there were none.
bool FakeStore::Deliver() {
  if (queue_.empty()) return false;
  std::deque<Event> batch;
  batch.swap(queue_);  // what the callbacks cause waits for the next round
  auto process = [this](const StoreProduct& product, bool redelivery) {
    // A redelivered purchase is already in the list, so adding it again would duplicate it.
    if (product.receipt && !redelivery) unconfirmed.push_back({product, 0});
    auto it = std::find_if(unconfirmed.begin(), unconfirmed.end(),
                           [&](const Unconfirmed& u) { return u.product.transactionID == product.transactionID; });
    if (product.receipt && it != unconfirmed.end()) {
      // Counted and saved before the listener is called, so a crash inside the listener does not
      // lose the purchase. The iterator is not used after the call, which may change the list.
      ++it->deliveries;
      SaveUnconfirmed();
    }
    // With no listener, a purchase with a receipt stays in the list and is offered after the next
    // initialisation.
    if (!listener_) return;
    const auto result = listener_->ProcessPurchase(product);
    // The listener may have confirmed it already inside the call.
    if (result == PurchaseProcessingResult::Complete && product.receipt && product.transactionID)
      EraseUnconfirmed(product.transactionID, product.id);
  };
  for (auto& e : batch) {
    switch (e.kind) {
      case Event::Kind::Initialized: {
        // Set before the callback, so a purchase started inside OnInitialized is accepted.
        initialised = true;
        if (!listener_) break;
        listener_->OnInitialized(*this, *this);
        // Copied first, because confirming a purchase during the loop erases it from unconfirmed.
        std::vector<StoreProduct> again;
        for (const auto& u : unconfirmed) again.push_back(u.product);
        for (const auto& p : again) process(p, true);
        break;
      }
      case Event::Kind::InitFailed:
        if (listener_) listener_->OnInitializeFailed(e.initReason, std::nullopt);
        break;
      case Event::Kind::Process:
        process(e.product, false);
        break;
      case Event::Kind::Failed:
        if (listener_) listener_->OnPurchaseFailed(e.product, e.reason);
        break;
      case Event::Kind::Fetched: {
        // Succeeds only if every id is available, yet available ones are kept even when another
        // fails: with A available and B not, A joins products_ and onFetchFailed gets
        // NoProductsAvailable.
        bool all = initialised;
        for (const auto& id : e.fetchIds) {
          if (!initialised) break;
          StoreProduct p = Product(id);
          if (!p.availableToPurchase) {
            all = false;
            continue;
          }
          // A product already listed is refreshed in place, so it keeps its position and is not
          // duplicated.
          auto known = std::find_if(products_.begin(), products_.end(), [&](const StoreProduct& q) { return q.id == id; });
          if (known == products_.end())
            products_.push_back(std::move(p));
          else
            *known = std::move(p);
        }
        if (all) {
          if (e.onFetched) e.onFetched();
        } else if (e.onFetchFailed) {
          e.onFetchFailed(initialised ? StoreInitFailureReason::NoProductsAvailable
                                      : StoreInitFailureReason::PurchasingUnavailable);
        }
        break;
      }
    }
  }
  return true;
}

}  // namespace platform
