/*
 * Gives the bridge tests a fixture whose host records each call and returns the answers a test
 * sets, while a log capture collects what the bridges print. The bridges are shared instances that
 * outlive a test, so products, delegates and queued work are wiped before and after it.
 */
#pragma once
// Installs a fresh recording host and clears bridge state for each test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "platform/AdColonyWrapperX.h"
#include "platform/ChartboostWrapperX.h"
#include "platform/FacebookWrapperX.h"
#include "platform/IAPWrapperX.h"
#include "platform/ImageSaveWrapperX.h"
#include "platform/MainThreadQueue.h"
#include "test_support/RecordingHost.h"

class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_shared<RecordingHost>();
        setHost(host);
        resetBridges();
    }
    void TearDown() override {
        resetBridges();
        setHost(nullptr);
    }
    // Delegates point at locals of test bodies that are already gone by TearDown, so they must be
    // detached here.
    static void resetBridges() {
        IAPWrapperX::sharedInstance()->removeAllProducts();
        IAPWrapperX::sharedInstance()->setDelegate(nullptr);
        ImageSaveWrapperX::sharedInstance()->setDelegate(nullptr);
        AdColonyWrapperX::sharedInstance()->setDelegate(nullptr);
        ChartboostWrapperX::sharedInstance()->setDelegate(nullptr);
        FacebookWrapperX::sharedInstance()->setDelegate(nullptr);
        MainThreadQueue::clear();
    }
    // The order matters, because tests address these products by index 0 to 2.
    void addThreeProducts() {
        IAPWrapperX::addProduct("com.trendora.world.coins_1000", 0, 1000);
        IAPWrapperX::addProduct("com.trendora.world.coins_5000", 0, 5000);
        IAPWrapperX::addProduct("com.trendora.world.coins_45000", 0, 45000);
    }

    std::shared_ptr<RecordingHost> host;
    engine::LogCapture log;
};
