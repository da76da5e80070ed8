#pragma once
// The port to the app store's in-app purchase service: consumable products
// with localised price and description, a purchase that carries a payload,
// purchases the app keeps pending until it confirms them, and failure
// reasons. The app talks only to Store::Current(); the headless build and the
// tests put a FakeStore there. All callbacks arrive on the main thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
/// The reason's name as the app reports it ("UserCancelled").
std::string_view ToString(PurchaseFailureReason reason);

enum class StoreInitFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
std::string_view ToString(StoreInitFailureReason reason);

/// What the listener answers for a delivered purchase: Pending keeps it open
/// (and re-delivered at the next initialisation) until ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

struct StoreProduct {
  std::string id;
  bool availableToPurchase = false;
  std::string localizedPriceString;
  std::string localizedDescription;
  std::string localizedTitle;
  std::string isoCurrencyCode;
  /// The receipt of the purchase being delivered; none outside a delivery.
  std::optional<std::string> receipt;
  std::optional<std::string> transactionID;
};

/// The products the app wants to sell, by store product id.
struct StoreConfiguration {
  std::vector<std::string> consumables;
  void AddConsumable(std::string_view productId);
};

/// Handed to the listener once the store is initialised.
class StoreController {
 public:
  virtual ~StoreController() = default;
  /// nullptr when the store has no product of that id.
  virtual const StoreProduct* ProductWithID(std::string_view productId) const = 0;
  virtual std::vector<StoreProduct> AllProducts() const = 0;
  /// The outcome reaches the listener later: ProcessPurchase or OnPurchaseFailed.
  virtual void InitiatePurchase(std::string_view productId, std::string_view payload) = 0;
  virtual void ConfirmPendingPurchase(const StoreProduct& product) = 0;
  /// Adds products to the initialised store (or refreshes ones it could not
  /// sell), answered later: onSuccess when the store sells every one, else
  /// onFailure (the ones it sells are added all the same).
  virtual void FetchAdditionalProducts(const std::vector<std::string>& productIds, std::function<void()> onSuccess,
                                       std::function<void(StoreInitFailureReason)> onFailure) = 0;
};

/// Store-specific extras; the app keeps them and uses none so far.
class StoreExtensions {
 public:
  virtual ~StoreExtensions() = default;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController& controller, StoreExtensions& extensions) = 0;
  virtual void OnInitializeFailed(StoreInitFailureReason reason, std::optional<std::string> message) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  /// Starts the service; the listener hears the outcome. The store keeps the
  /// listener until another initialisation or RemoveListener.
  virtual void Initialize(StoreListener* listener, const StoreConfiguration& configuration) = 0;
  /// A listener that goes away calls this so that nothing reaches it later.
  virtual void RemoveListener(StoreListener* listener) = 0;

  /// The store in use; a FakeStore until one is set.
  static Store& Current();
  static void SetCurrent(std::unique_ptr<Store> store);
};

/// A scriptable store. Callbacks are queued and delivered once per frame (or
/// by Deliver), never from inside the call that caused them. Purchases the
/// listener leaves pending stay in `unconfirmed` and are delivered again at
/// the next initialisation, as a device's store does after a restart: with an
/// app data folder set they are kept in its kUnconfirmedFile, so a later run
/// delivers them too.
class FakeStore : public Store, public StoreController, public StoreExtensions {
 public:
  struct Catalogued {
    std::string price = "$0.99";
    std::string description;
    std::string title;
    std::string currency = "USD";
    bool available = true;
  };
  /// How the next purchase ends; purchases without a script succeed.
  struct Outcome {
    enum class Kind { Succeed, Fail, Hold, NoReceipt } kind = Kind::Succeed;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  };
  struct Unconfirmed {
    StoreProduct product;  ///< with its receipt and transaction id
    int deliveries = 0;
  };

  /// The unconfirmed purchases in the app data folder.
  static constexpr const char* kUnconfirmedFile = "store_unconfirmed.json";

  FakeStore();
  ~FakeStore() override;
  /// Puts a new fake in place and returns it.
  static FakeStore& Install();

  void Initialize(StoreListener* listener, const StoreConfiguration& configuration) override;
  void RemoveListener(StoreListener* listener) override;

  const StoreProduct* ProductWithID(std::string_view productId) const override;
  std::vector<StoreProduct> AllProducts() const override;
  void InitiatePurchase(std::string_view productId, std::string_view payload) override;
  void ConfirmPendingPurchase(const StoreProduct& product) override;
  void FetchAdditionalProducts(const std::vector<std::string>& productIds, std::function<void()> onSuccess,
                               std::function<void(StoreInitFailureReason)> onFailure) override;

  /// Runs the queued callbacks now; false when there were none.
  bool Deliver();
  /// Ends a purchase held by Outcome::Hold (the player still in the store's
  /// dialog) with `outcome`; false when none is held.
  bool FinishHeld(Outcome outcome);

  // Script.
  std::map<std::string, Catalogued> catalogue;  ///< what the store sells, by id
  std::optional<StoreInitFailureReason> failInitialization;
  std::deque<Outcome> outcomes;

  // Record.
  std::vector<std::string> calls;     ///< "Initialize", "InitiatePurchase coins_1", "Confirm coins_1", ...
  std::vector<std::string> payloads;  ///< of each initiated purchase, in order
  std::vector<Unconfirmed> unconfirmed;
  int confirmed = 0;
  bool initialised = false;

 private:
  struct Event;
  void Queue(Event event);
  void Complete(const std::string& productId, const std::string& payload, Outcome outcome);
  StoreProduct Product(const std::string& id) const;
  /// Takes in the purchases an earlier run left unconfirmed, once.
  void LoadUnconfirmed();
  /// Writes `unconfirmed` to the app data folder (replacing the file whole).
  void SaveUnconfirmed();
  /// Erases the unconfirmed entry of that transaction; false when there is none.
  bool EraseUnconfirmed(const std::optional<std::string>& transactionID, const std::string& productId);

  bool loaded_ = false;
  /// The file could not be read: it is left as it is and not written this run.
  bool fileRefused_ = false;

  StoreListener* listener_ = nullptr;
  std::vector<StoreProduct> products_;
  std::deque<Event> queue_;
  struct Held {
    std::string productId;
    std::string payload;
  };
  std::deque<Held> held_;
  /// Shared with the frame hook, which outlives the fake and then removes itself.
  struct HookState {
    FakeStore* store = nullptr;
    std::uint64_t id = 0;
  };
  std::shared_ptr<HookState> hook_;
  std::uint64_t nextTransaction_ = 1;
};

}  // namespace platform
