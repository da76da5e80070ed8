/*
 * Sells store products against a server that issues a key for each purchase and credits its
 * receipt. RetrieveProductList asks the server what is on offer and has the store fill in prices,
 * through InitBiller the first time and FetchAdditionalProducts once the store is ready. Purchase
 * gets a key and hands over to the store, whose answer returns through the listener to
 * ProcessPurchase or CancelPurchase as a new task. The product list, listener and flags are
 * static, so they outlast the network component of one scene. Stored preferences carry the receipt
 * key and the receipt between those steps.
 */
#include "engine/network/HVNetworkIAP.h"

#include <utility>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

platform::Handle<HVNetworkIAP::IAPListener> HVNetworkIAP::shopListener_;
platform::Handle<HVNetworkIAP> HVNetworkIAP::purchaser_;
HVNetworkIAP::ProductList HVNetworkIAP::productList_;
HVNetworkIAP::ProductListResponse::BonusInfo HVNetworkIAP::purchaseBonuses_;
// Holds until UpdateProductInfo finds a product for sale and takes over the store's currency code.
std::string HVNetworkIAP::playerCurrency_ = "USD";
float HVNetworkIAP::playerCurrencyConversion_ = 1;

namespace {
/// The current scene's network component, when it is one of this level.
HVNetworkIAP* CurrentIAP() { return dynamic_cast<HVNetworkIAP*>(HVNetworkCore::Current()); }

/// The shop's calls through the port: it sits in the dialogs module, above.
[[maybe_unused]] const bool kPluggedIn = [] {
  startupScreens.OpenShopProducts = [](std::function<void()> onProductsUpdated) {
    // Stored before the task starts, so an update raised early in the retrieval already finds it.
    HVNetworkIAP::onProductsUpdated = std::move(onProductsUpdated);
    if (HVNetworkIAP* iap = CurrentIAP()) iap->StartTask(iap->RetrieveProductList(nullptr), "RetrieveProductList");
  };
  // Dropping the callbacks does not stop a running purchase: it goes on to its end and merely has
  // nobody to report to.
  startupScreens.CloseShopProducts = [] {
    HVNetworkIAP::onProductsUpdated = nullptr;
    HVNetworkIAP::onPurchaseSuccessful = nullptr;
    HVNetworkIAP::onPurchaseFailed = nullptr;
  };
  return true;
}();

// Both keys go together: a receipt left behind would make Purchase refuse this product.
void DeleteKeys(const std::string& pID) {
  HVPlayerPrefs::DeleteKey(HVNetworkIAP::PendingPurchaseKey(pID));
  HVPlayerPrefs::DeleteKey(HVNetworkIAP::PendingReceiptKey(pID));
  HVPlayerPrefs::Save();
}
}  // namespace

// ---- listener ------------------------------------------------------------------

void HVNetworkIAP::IAPListener::OnInitialized(platform::StoreController& controller,
                                              platform::StoreExtensions& extensions) {
  // Lowering this flag ends the waits in InitBiller and Purchase; the controller must be set
  // before UpdateProductInfo, which reads it.
  billerInitialising = false;
  readyToPurchase = true;
  _controller = &controller;
  _extensions = &extensions;
  UpdateProductInfo();
}

void HVNetworkIAP::IAPListener::OnInitializeFailed(platform::StoreInitFailureReason reason,
                                                   std::optional<std::string> message) {
  platform::LogWarning("Store initialisation failed: " + std::string(platform::ToString(reason)) +
                       (message ? " " + *message : std::string()));
  billerInitialising = false;
  readyToPurchase = false;
  // The shop waiting for prices shows that it has none to offer.
  if (onProductsUpdated) onProductsUpdated();
}

platform::PurchaseProcessingResult HVNetworkIAP::IAPListener::ProcessPurchase(const platform::StoreProduct& product) {
  // Without a network component the purchase stays open in the store and
  // comes back at its next initialisation.
  if (HVNetworkIAP* iap = CurrentIAP())
    iap->StartTask(iap->ProcessPurchase(product.id, product.receipt, std::nullopt), "ProcessPurchase");
  // Pending keeps the purchase open in the store until the server has answered for the receipt and
  // ProcessPurchase confirms it.
  return platform::PurchaseProcessingResult::Pending;
}

void HVNetworkIAP::IAPListener::OnPurchaseFailed(const platform::StoreProduct& product,
                                                 platform::PurchaseFailureReason reason) {
  if (HVNetworkIAP* iap = CurrentIAP())
    iap->StartTask(iap->CancelPurchase(product.id, "FAIL: " + std::string(platform::ToString(reason)), true),
                   "CancelPurchase");
}

void HVNetworkIAP::IAPListener::OnDestroy() {
  platform::Store::Current().RemoveListener(this);
  // The handle is cleared only while it still names this listener, so the end of a replaced one
  // cannot drop its successor.
  if (shopListener_.Get() == this) {
    shopListener_ = nullptr;
  }
}

// ---- product list ----------------------------------------------------------------

platform::Task HVNetworkIAP::RetrieveProductList(std::function<void()> onSuccess) {
  // Cleared before the call, so a lost answer leaves an empty list, while the bonuses keep their
  // earlier values.
  productList_.clear();
  co_await TalkToServer<ProductListResponse>(
      GetProductListURL(), nullptr, "Failed to get the product list. Null response from server",
      [](ProductListResponse answer) {
        productList_ = std::move(answer.product_list);
        purchaseBonuses_ = std::move(answer.purchase_bonuses);
      },
      nullptr, nullptr, nullptr, 0);
  // InitBiller needs no UpdateProductInfo here because OnInitialized calls it; the other branch
  // has to do so itself, after the fetch. onSuccess then runs whether or not a list arrived.
  if (!readyToPurchase) {
    co_await InitBiller();
  } else {
    co_await FetchAdditionalProducts();
    UpdateProductInfo();
  }
  if (onSuccess) onSuccess();
}

platform::Task HVNetworkIAP::FetchAdditionalProducts() {
  IAPListener* listener = shopListener_.Get();
  if (!listener || !listener->_controller) co_return;
  // Products the server added after the store was initialised are unknown
  // to it until fetched, and one it could not sell then may sell now; one
  // the store does not know stays unavailable.
  std::vector<std::string> missing;
  for (const auto& [key, product] : productList_) {
    const platform::StoreProduct* p = listener->_controller->ProductWithID(product.Name);
    if (!product.Name.empty() && (!p || !p->availableToPurchase)) missing.push_back(product.Name);
  }
  if (missing.empty()) co_return;
  // Shared with the store's callbacks, which may run after this task's frame is gone. The failure
  // callback raises it too, otherwise the wait below would never end.
  auto answered = std::make_shared<bool>(false);
  listener->_controller->FetchAdditionalProducts(
      missing, [answered] { *answered = true; },
      [answered](platform::StoreInitFailureReason reason) {
        platform::LogWarning("Fetching additional products failed: " + std::string(platform::ToString(reason)));
        *answered = true;
      });
  // Named: a capturing temporary inside the await is destroyed twice by the compiler.
  std::function<bool()> answeredYet = [answered] { return *answered; };
  co_await platform::Until(answeredYet);
}

platform::Task HVNetworkIAP::InitBiller() {
  // Another initialisation is already running: the caller gets a refresh with what is known now
  // and does not wait for the result.
  if (billerInitialising) {
    if (onProductsUpdated) onProductsUpdated();
    co_return;
  }
  billerInitialising = true;
  // A listener left from a failed attempt is replaced; the store forgets it.
  if (IAPListener* old = shopListener_.Get()) platform::Engine::Destroy(&old->GetGameObject());
  platform::GameObject* host = platform::GameObject::Create("IAPListener");
  // The listener has to survive scene changes, since the store may report a purchase in a later
  // scene than the one that started it.
  platform::Engine::DontDestroyOnLoad(host);
  IAPListener* listener = host->AddComponent<IAPListener>();
  // Set before Initialize, because OnInitialized reaches UpdateProductInfo, which finds the
  // controller through this handle.
  shopListener_ = listener;
  platform::StoreConfiguration configuration;
  for (const auto& [key, product] : productList_) configuration.AddConsumable(product.Name);
  platform::Store::Current().Initialize(listener, configuration);
  // Ends on success and on failure alike, as both listener callbacks lower the flag;
  // readyToPurchase tells them apart.
  co_await platform::While([] { return billerInitialising; });
}

// Merges the store's view into the server's list. Without a controller every product becomes
// unavailable, and the shop is still notified so that it can redraw.
void HVNetworkIAP::UpdateProductInfo() {
  IAPListener* listener = shopListener_.Get();
  platform::StoreController* controller = listener ? listener->_controller : nullptr;
  for (auto& [key, product] : productList_) {
    const platform::StoreProduct* p = controller ? controller->ProductWithID(product.Name) : nullptr;
    if (p && p->availableToPurchase) {
      product.Description = p->localizedDescription;
      product.Price = p->localizedPriceString;
      // One currency serves the whole list: the last available product visited decides it.
      playerCurrency_ = p->isoCurrencyCode;
      product.available = true;
    } else {
      product.available = false;
    }
  }
  if (onProductsUpdated) onProductsUpdated();
}

// Gives no price when the store is not initialised or does not know the product. Unlike
// UpdateProductInfo it does not ask whether the product can be bought now.
std::optional<std::string> HVNetworkIAP::GetProductPrice(std::string_view pID) {
  IAPListener* listener = shopListener_.Get();
  if (!listener || !listener->_controller) return std::nullopt;
  const platform::StoreProduct* p = listener->_controller->ProductWithID(pID);
  if (!p) return std::nullopt;
  return p->localizedPriceString;
}

// ---- one purchase ----------------------------------------------------------------

void HVNetworkIAP::Fail(const std::optional<std::string>& receiptKey, const std::string& reason) {
  platform::Log("Purchase failed: " + reason);
  // Lowered before the callback, so a purchase started from inside it keeps the flag it raises.
  purchaseRunning_ = false;
  if (onPurchaseFailed) onPurchaseFailed(receiptKey, reason);
}

// Covers only the first half of a purchase. When it ends without Fail, purchaseRunning_ stays
// raised and canTick lowered until the store's answer brings ProcessPurchase or CancelPurchase.
platform::Task HVNetworkIAP::Purchase(std::string pID, std::string trigger) {
  purchaseRunning_ = true;
  purchaser_ = this;
  co_await platform::While([] { return billerInitialising; });
  if (!readyToPurchase) {
    platform::LogError("Biller not ready to process purchases");
    Fail(std::nullopt, "BILLER NOT READY");
    co_return;
  }
  // A stored receipt means an earlier purchase of this product has not been settled with the
  // server, so a second one is refused before any key is requested.
  if (HVPlayerPrefs::HasKey(PendingPurchaseKey(pID))) {
    Fail(std::nullopt, "PURCHASE ALREADY PENDING");
    co_return;
  }
  lastPurchaseTrigger = trigger;
  canTick = false;
  auto form = std::make_shared<platform::Form>();
  form->Add("purchase_type", pID);
  std::optional<std::string> receiptKey;
  co_await TalkToServer<PurchaseData>(
      GetPurchaseURL(), std::move(form), "Failed to get a purchase key. Null response from server",
      [&receiptKey](PurchaseData answer) {
        if (answer.purchase && answer.purchase->receipt_key) receiptKey = answer.purchase->receipt_key;
      },
      nullptr, nullptr, nullptr, 0);
  IAPListener* listener = shopListener_.Get();
  // An answer without a key would start a purchase the server can never
  // credit, so it fails like no answer.
  if (!receiptKey || receiptKey->empty() || !listener || !listener->_controller) {
    canTick = true;
    Fail(std::nullopt, "PURCHASE KEY RETRIEVAL FAILED");
    co_return;
  }
  // Saved before the store is asked, because ProcessPurchase and CancelPurchase run as separate
  // tasks and read the key back from here.
  HVPlayerPrefs::SetString(PendingReceiptKey(pID), *receiptKey);
  HVPlayerPrefs::Save();
  listener->_controller->InitiatePurchase(pID, *receiptKey);
}

platform::Task HVNetworkIAP::ProcessPurchase(std::string pID, std::optional<std::string> receipt,
                                             std::optional<std::string> tID) {
  if (!receipt) {
    DeleteKeys(pID);
    canTick = true;  // nothing else would let the heartbeat run again
    Fail(std::nullopt, "NO RECEIPT FOUND");
    co_return;
  }
  // Saved before it is sent, so a lost answer leaves the receipt stored and Purchase refuses the
  // product meanwhile.
  HVPlayerPrefs::SetString(PendingPurchaseKey(pID), *receipt);
  HVPlayerPrefs::Save();
  const std::optional<std::string> receiptKey = HVPlayerPrefs::GetString(PendingReceiptKey(pID));
  // Balance and scene are read before the call, as both can change during it. A balance going from
  // 1000 to 6000 is tracked as 5000 earned credits.
  const double before = HVSharedData::playerBalance.Value();
  const std::string scene = platform::Engine::ActiveScene().name;
  auto form = std::make_shared<platform::Form>();
  form->Add("receipt_key", receiptKey.value_or(""));
  form->Add("receipt", *receipt);
  form->Add("scene", scene);
  if (lastPurchaseTrigger && !lastPurchaseTrigger->empty()) form->Add("trigger", *lastPurchaseTrigger);
  std::optional<httpGenericData> answer;
  co_await TalkToServer<httpGenericData>(
      GetReceiptURL(), std::move(form), "Failed to send the purchase receipt. Null response from server",
      [&answer](httpGenericData data) { answer = std::move(data); }, nullptr, nullptr, nullptr, 0);
  // Only an answer deletes the keys and confirms the purchase to the store. Without one, both keys
  // stay and the purchase remains open there.
  if (answer) {
    DeleteKeys(pID);
    IAPListener* listener = shopListener_.Get();
    if (listener && listener->_controller) {
      if (const platform::StoreProduct* p = listener->_controller->ProductWithID(pID))
        listener->_controller->ConfirmPendingPurchase(*p);
    }
    External::HVTrackEvent::TrackEarnCredits(scene + "_buycredits",
                                             platform::FormatNumber(HVSharedData::playerBalance.Value() - before));
    purchaseRunning_ = false;
    if (onPurchaseSuccessful) onPurchaseSuccessful(receiptKey.value_or(""), *answer);
  } else {
    Fail(receiptKey, "ERROR TALKING TO SERVER");
  }
  canTick = true;
}

platform::Task HVNetworkIAP::CancelPurchase(std::string pID, std::optional<std::string> errorMsg, bool deleteKeys) {
  // Read before DeleteKeys can remove it, since the failure callback still needs it at the end.
  const std::optional<std::string> receiptKey = HVPlayerPrefs::GetString(PendingReceiptKey(pID));
  auto form = std::make_shared<platform::Form>();
  form->Add("receipt_key", receiptKey.value_or(""));
  form->Add("reason", errorMsg.value_or("NULL REASON"));
  bool answered = false;
  co_await TalkToServer<httpGenericData>(
      GetCancelURL(), std::move(form), "Failed to cancel the purchase. Null response from server",
      [&answered](httpGenericData) { answered = true; }, nullptr, nullptr, nullptr, 0);
  // The keys are deleted only once the server has answered and the caller asked for it; otherwise
  // they stay. The busy state spans the delay, so the failure is reported after it is lifted.
  if (answered) {
    if (deleteKeys) DeleteKeys(pID);
    SetBusy();
    co_await platform::Seconds(kCancelDelaySeconds);
    SetDone();
    Fail(receiptKey, errorMsg.value_or("NULL REASON"));
  } else {
    Fail(receiptKey, "ERROR TALKING TO SERVER");
  }
  canTick = true;
}

platform::Task HVNetworkIAP::RetrieveUserData() {
  // The list comes first, so when this call starts the store's initialisation, the user data waits
  // for that to succeed or fail.
  co_await RetrieveProductList(nullptr);
  co_await HVNetworkGame::RetrieveUserData();
}

// Statics outlive the component, so they are put back by hand to their starting values. The
// listener's object is only forgotten here, not destroyed.
void HVNetworkIAP::ResetStatics() {
  shopListener_ = nullptr;
  readyToPurchase = false;
  billerInitialising = false;
  productList_.clear();
  purchaseBonuses_ = ProductListResponse::BonusInfo{};
  playerCurrency_ = "USD";
  playerCurrencyConversion_ = 1;
  onPurchaseSuccessful = nullptr;
  onPurchaseFailed = nullptr;
  onProductsUpdated = nullptr;
  lastPurchaseTrigger.reset();
  purchaseRunning_ = false;
  purchaser_ = nullptr;
}

}  // namespace HVEngine::Network
