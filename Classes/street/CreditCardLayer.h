#pragma once
// The daily allowance: a credit card and a receipt of the money left, the allowance and the
// day's budget. Continuing pays the allowance and travels to the last visited city; the back
// key offers to quit instead, and quitting pays nothing.
#include <cstdint>

#include "app/TrendoraLayer.h"
#include "data/DataManager.h"
#include "data/Player.h"
#include "engine/Ref.h"

class CreditCardLayer : public TrendoraLayer {
  public:
    static constexpr int32_t kAllowance = DataManager::kAllowance;

    // Created, initialised and its loading started (the menu scene's maker); null on failure.
    static engine::RefPtr<CreditCardLayer> makeLoading();

    void doLoadingLayer() override;
    void finishLoadingLayer() override;
    void doBackKeyAction() override;
    void popupConfirmButtonPressed() override;
    void popupCloseButtonPressed() override;

    void continueButtonPressed(engine::MenuItem* sender);
    void exitLayer();

    engine::RefPtr<Player> player;
    int32_t allowance = 0;
    // The receipt picture the lines are written on (tests read its labels).
    engine::Sprite* receipt = nullptr;

  private:
    bool paid_ = false;
};
