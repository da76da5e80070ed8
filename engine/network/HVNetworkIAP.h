#pragma once
// Level 4 of the network component chain: coin packs bought through the
// app store and credited by the game server. Before each store purchase the
// server issues a receipt key, which goes to the store as the purchase's
// payload; the store's receipt goes back to the server with the key, and only
// then is the purchase confirmed with the store. While the receipt has not
// reached the server its product stays pending (preferences "PENDING-" and
// "PENDING-KEY-" + product id), and the store delivers it again at its next
// initialisation. Receipts and keys are secrets: never logged.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/network/HVNetworkGame.h"
#include "platform/sdk/Store.h"

namespace HVEngine::Network {

class HVNetworkIAP : public HVNetworkGame {
  HV_COMPONENT(HVNetworkIAP, HVNetworkGame)

 public:
  struct ProductListResponse {
    struct ProductInfo {
      std::string Name;  ///< the store's product id
      std::string Coins;
      std::string Description;  ///< replaced by the store's localised text
      std::string Features;
      std::string Price = "0.00";  ///< replaced by the store's localised text
      bool available = true;
      template <class F>
      void Fields(F&& f) {
        f("Name", Name);
        f("Coins", Coins);
        f("Description", Description);
        f("Features", Features);
        f("Price", Price);
        f("available", available);
      }
    };
    struct BonusInfo {
      bool mystery_box_ready = false;
      bool penny_pot_ready = false;
      double penny_pot_coins = 0;
      double penny_pot_threshold = 0;
      std::string penny_pot_percents;
      std::int64_t mystery_box_ready_time = 0;  ///< server time
      template <class F>
      void Fields(F&& f) {
        f("mystery_box_ready", mystery_box_ready);
        f("penny_pot_ready", penny_pot_ready);
        f("penny_pot_coins", penny_pot_coins);
        f("penny_pot_threshold", penny_pot_threshold);
        f("penny_pot_percents", penny_pot_percents);
        f("mystery_box_ready_time", mystery_box_ready_time);
      }
    };
    platform::OrderedMap<ProductInfo> product_list;
    BonusInfo purchase_bonuses;
    std::optional<std::string> currency;  ///< carried, not read
    template <class F>
    void Fields(F&& f) {
      f("product_list", product_list);
      f("purchase_bonuses", purchase_bonuses);
      f("currency", currency);
    }
  };

  struct PurchaseData {
    struct PurchaseContent {
      std::optional<std::string> receipt_key;
      std::optional<std::string> bonus_percentage, base_coins, bonus_coins, total_coins;  ///< not read
      template <class F>
      void Fields(F&& f) {
        f("receipt_key", receipt_key);
        f("bonus_percentage", bonus_percentage);
        f("base_coins", base_coins);
        f("bonus_coins", bonus_coins);
        f("total_coins", total_coins);
      }
    };
    std::optional<PurchaseContent> purchase;
    template <class F>
    void Fields(F&& f) {
      f("purchase", purchase);
    }
  };

  /// The store's listener: a component on its own scene object "IAPListener"
  /// that survives scene switches.
  class IAPListener : public platform::Component, public platform::StoreListener {
    HV_COMPONENT(IAPListener, platform::Component)

   public:
    platform::StoreController* _controller = nullptr;
    platform::StoreExtensions* _extensions = nullptr;

    void OnInitialized(platform::StoreController& controller, platform::StoreExtensions& extensions) override;
    void OnInitializeFailed(platform::StoreInitFailureReason reason, std::optional<std::string> message) override;
    platform::PurchaseProcessingResult ProcessPurchase(const platform::StoreProduct& product) override;
    void OnPurchaseFailed(const platform::StoreProduct& product, platform::PurchaseFailureReason reason) override;

   protected:
    void OnDestroy() override;
  };

  using ProductList = platform::OrderedMap<ProductListResponse::ProductInfo>;
  using PurchaseSuccess = std::function<void(const std::string& receiptKey, const httpGenericData& answer)>;
  using PurchaseFailure = std::function<void(const std::optional<std::string>& receiptKey, const std::string& reason)>;

  // ---- statics ----------------------------------------------------------------
  static IAPListener* shopListener() { return shopListener_.Get(); }
  static void SetshopListener(IAPListener* listener) { shopListener_ = listener; }
  static inline bool readyToPurchase = false;
  static inline bool billerInitialising = false;
  static ProductList& productList() { return productList_; }
  static void SetproductList(ProductList list) { productList_ = std::move(list); }
  static const ProductListResponse::BonusInfo& purchaseBonuses() { return purchaseBonuses_; }
  static void SetpurchaseBonuses(ProductListResponse::BonusInfo b) { purchaseBonuses_ = std::move(b); }
  static const std::string& playerCurrency() { return playerCurrency_; }
  static void SetplayerCurrency(std::string c) { playerCurrency_ = std::move(c); }
  static float playerCurrencyConversion() { return playerCurrencyConversion_; }
  static void SetplayerCurrencyConversion(float v) { playerCurrencyConversion_ = v; }
  /// Set by the screen that starts a purchase; they replace, they do not add.
  static inline PurchaseSuccess onPurchaseSuccessful;
  static inline PurchaseFailure onPurchaseFailed;
  static inline std::function<void()> onProductsUpdated;
  /// A purchase was started and has not ended (succeeded or failed) yet,
  /// on a network component that still exists.
  static bool PurchaseRunning() { return purchaseRunning_ && purchaser_.Get(); }
  /// What started the last purchase: "SHOP", or an offer's bundle key.
  static inline std::optional<std::string> lastPurchaseTrigger;

  /// Seconds the busy cursor shows after a cancelled purchase before the failure is reported.
  static constexpr double kCancelDelaySeconds = 3;

  // ---- operations -------------------------------------------------------------
  platform::Task RetrieveProductList(std::function<void()> onSuccess);
  platform::Task InitBiller();
  /// Asks the initialised store for the listed products it does not know yet.
  platform::Task FetchAdditionalProducts();
  static void UpdateProductInfo();
  platform::Task Purchase(std::string pID, std::string trigger);
  platform::Task ProcessPurchase(std::string pID, std::optional<std::string> receipt, std::optional<std::string> tID);
  platform::Task CancelPurchase(std::string pID, std::optional<std::string> errorMsg, bool deleteKeys);
  static std::optional<std::string> GetProductPrice(std::string_view pID);
  platform::Task RetrieveUserData() override;

  static std::string PendingPurchaseKey(std::string_view pID) { return "PENDING-" + std::string(pID); }
  static std::string PendingReceiptKey(std::string_view pID) { return "PENDING-KEY-" + std::string(pID); }
  static std::string GetProductListURL() { return "a/get_purchase_google_list.php"; }
  static std::string GetPurchaseURL() { return "a/add_purchase_google.php"; }
  static std::string GetReceiptURL() { return "a/add_purchase_google_receipt.php"; }
  static std::string GetCancelURL() { return "a/add_purchase_google_cancel.php"; }

  /// Destroys no object.
  HV_STATICS(HVNetworkIAP);

 private:
  static void Fail(const std::optional<std::string>& receiptKey, const std::string& reason);
  static inline bool purchaseRunning_ = false;
  static platform::Handle<HVNetworkIAP> purchaser_;
  static platform::Handle<IAPListener> shopListener_;
  static ProductList productList_;
  static ProductListResponse::BonusInfo purchaseBonuses_;
  static std::string playerCurrency_;
  static float playerCurrencyConversion_;
};

}  // namespace HVEngine::Network
