/*
 * Sets up the platform bridges in one pass at start-up and later detaches the game's delegates
 * from them. The identifiers and keys come from the build settings, and the rating prompt's texts
 * from the loaded translations. The bridges are shared instances that hold plain pointers, so
 * disconnect has to run before the delegates are destroyed.
 */
#include "app/ServiceWiring.h"

#include <string>

#include "app/TextFormats.h"
#include "data/Lumo_I18n.h"
#include "engine/Log.h"
#include "platform/AdColonyWrapperX.h"
#include "platform/AppiraterWrapperX.h"
#include "platform/BuildSettings.h"
#include "platform/ChartboostWrapperX.h"
#include "platform/FileOperationX.h"
#include "platform/GoogleAnalyticsWrapperX.h"
#include "platform/IAPWrapperX.h"
#include "platform/ImageSaveWrapperX.h"

namespace {
void setupRatingPrompt(const Lumo_I18n& texts) {
    std::string appName = texts.getLocalised("TrendoraWorld");
    // A missing text comes back as the marker or as the key itself; in both cases the prompt falls
    // back to a readable name.
    if (appName == Lumo_I18n::kNoString || appName == "TrendoraWorld") appName = "Trendora World";
    std::string rate = TextFormats::replaceFirstPercentS(texts.getLocalised("Appirater_Rate"), appName);
    std::string message = TextFormats::replaceFirstPercentS(texts.getLocalised("Appirater_Text"), appName);
    std::string no = texts.getLocalised("Appirater_No");
    std::string remind = texts.getLocalised("Appirater_Remind");
    engine::log("#APPIRATER: day fraction is %f", static_cast<double>(0.0020833334f));
    // The rate text is passed twice, in the first and the fourth place.
    AppiraterWrapperX::passAlertLocalisation(rate, message, "", rate, no, remind);
    AppiraterWrapperX::passThresholds(-1, -1, -1, 3.0);
    AppiraterWrapperX::passAppId(buildSettings().ratingStoreId, buildSettings().applicationId);
}
}  // namespace

void ServiceWiring::connect(const ServiceDelegates& delegates, const Lumo_I18n& texts) {
    const BuildSettings& s = buildSettings();
    const std::string& appId = s.applicationId;

    // The delegate is set before the products are requested, so there is a receiver when the store
    // answers.
    IAPWrapperX::sharedInstance()->setDelegate(delegates.store);
    IAPWrapperX::setupIAP();
    // Emptying the list first keeps a repeated connect from registering the packs twice. The coin
    // offer in TrendoraLayer reads indices 0 to 2, so the number of packs here must match it.
    IAPWrapperX::sharedInstance()->removeAllProducts();
    IAPWrapperX::addProduct(appId + ".coins_1000", 0, 1000);
    IAPWrapperX::addProduct(appId + ".coins_5000", 0, 5000);
    IAPWrapperX::addProduct(appId + ".coins_45000", 0, 45000);
    IAPWrapperX::requestProducts();

    FileOperationX::setApplicationId(appId);
    ImageSaveWrapperX::sharedInstance()->setDelegate(delegates.photos);

    GoogleAnalyticsWrapperX::initGoogleAnalytics(s.googleAnalyticsTrackingId);
    GoogleAnalyticsWrapperX::sendGoogleAnalyticsSreen("Home Screen");
    GoogleAnalyticsWrapperX::initAdjust(s.adjustAppToken, true);

    ChartboostWrapperX::initChartBoost(s.chartboostAppId, s.chartboostAppSignature);
    ChartboostWrapperX::sharedInstance()->setDelegate(delegates.interstitials);

    setupRatingPrompt(texts);

    AdColonyWrapperX::sharedInstance()->setDelegate(delegates.video);
    AdColonyWrapperX::setup(s.adColonyAppId, s.adColonyVideoZoneId);
}

void ServiceWiring::disconnect(const ServiceDelegates& delegates) {
    // Compared first because someone else may have set a delegate on the shared bridge since;
    // clearing it blindly would cut off the new owner.
    if (IAPWrapperX::sharedInstance()->getDelegate() == delegates.store)
        IAPWrapperX::sharedInstance()->setDelegate(nullptr);
    if (ImageSaveWrapperX::sharedInstance()->getDelegate() == delegates.photos)
        ImageSaveWrapperX::sharedInstance()->setDelegate(nullptr);
    if (AdColonyWrapperX::sharedInstance()->getDelegate() == delegates.video)
        AdColonyWrapperX::sharedInstance()->setDelegate(nullptr);
    if (ChartboostWrapperX::sharedInstance()->getDelegate() == delegates.interstitials)
        ChartboostWrapperX::sharedInstance()->setDelegate(nullptr);
}
