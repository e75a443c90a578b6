#pragma once
// The device store: the coin-pack product list, purchase requests and the store's answers.
#include <string>
#include <vector>

#include "platform/IAPWrapperXDelegate.h"

struct IAPProduct {
    std::string productId;  // application identifier + ".coins_1000" / ".coins_5000" / ".coins_45000"
    int reward = 0;         // coins given
    int kind = 0;
    std::string localTitle;  // "" until the store reports it
    std::string localPrice;  // "" until the store reports it, with its currency sign
};

class IAPWrapperX {
  public:
    static IAPWrapperX* sharedInstance();

    void setDelegate(IAPWrapperXDelegate* delegate) { delegate_ = delegate; }
    IAPWrapperXDelegate* getDelegate() const { return delegate_; }
    const std::vector<IAPProduct>& products() const { return products_; }
    void removeAllProducts() { products_.clear(); }

    static void setupIAP();
    static void addProduct(const std::string& productId, int kind, int reward);
    static void requestProducts();
    // True when the host started the store flow; the answer comes later through
    // iapResponseRecieved.
    static bool requestPurchase(int index, int count);

    static int getProductCount();
    static std::string getProductIdAtIndex(int index);
    static std::string getLocalTitleAtIndex(int index);
    static std::string getLocalPriceAtIndex(int index);
    static int getRewardAtIndex(int index);
    static int getIndexWithProductId(const std::string& productId);
    static std::string getLocalPriceWithProductId(const std::string& productId);
    static int getRewardWithProductId(const std::string& productId);
    static std::string getCurrencyWithProductId(const std::string& productId);
    // The list price reported for revenue tracking.
    static float getPriceWithProductId(const std::string& productId);

    // Host answers (forwarded from the native callbacks).
    static void iapResponseRecieved(const std::string& productId, const std::string& notificationId,
                                    int state);
    static void iapItemDataRecieved(const std::string& productId, const std::string& priceText);

  private:
    IAPWrapperX() = default;
    static const IAPProduct* productAt(int index);

    IAPWrapperXDelegate* delegate_ = nullptr;
    std::vector<IAPProduct> products_;
};
