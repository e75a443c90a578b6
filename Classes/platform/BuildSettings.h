#pragma once
// Identifiers of the outside services and of the host, kept in this one place. None of them is
// part of the game's rules. Secrets are not compiled in: they come from the environment at
// start-up and are never written to the log.
#include <string>

struct BuildSettings {
    // The Android package name: prefix of the store product ids and part of the private
    // directory path.
    std::string applicationId = "com.trendora.world";
    std::string ratingStoreId = "584723196";  // nine digits, logged only
    std::string googleAnalyticsTrackingId = "UA-58472319-01";
    std::string adjustAppToken = "t7rnd0ra4wld";      // 12 lower-case letters and digits
    std::string adjustPurchaseEventToken = "c0in5p";  // 6 lower-case letters and digits
    std::string chartboostAppId = "5f3a9c1e7b2d4e6f8a0b1c2d";
    std::string chartboostAppSignature;  // 40 hex characters; a secret
    std::string adColonyAppId = "app4b7e91c2d5f38a06e1";
    std::string adColonyVideoZoneId = "vz8c1f4a7e2b9d3605ce";
    std::string facebookPageUrl = "https://www.facebook.com/TrendoraWorld";
    // Used to test that the network is reachable, and opened by "more games" on the desktop.
    std::string moreGamesUrl = "https://www.trendoraworld.com/more-games";
    // The game's store page, linked from the photo e-mail; ends in the numeric store id.
    std::string storeLinkUrl = "https://apps.trendoraworld.com/app/id584723196";

    // Host class paths (JNI form).
    std::string baseActivityClassPath = "com/trendora/world/TrendoraBaseActivity";
    std::string gameActivityClassPath = "com/trendora/world/TrendoraWorldActivity";

    // Reads the secrets (TRENDORA_CHARTBOOST_SIGNATURE) from the environment.
    void loadFromEnvironment();
};

const BuildSettings& buildSettings();
BuildSettings& mutableBuildSettings();  // start-up and tests only

// For diagnostics: "(not set)" or "(hidden, N characters)", never the value.
std::string maskedSecret(const std::string& secret);
