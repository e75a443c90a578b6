// The state dump used by scripts and bug reports.
#include "test_support/StateDump.h"

#include "DataTestSupport.h"

// Puts a manager into a known state, dumps it with dumpGameState as a tree of engine::Value and
// with dumpGameStateJson as text, and compares both with that state. The tree checks cover fields,
// list sizes and nulls; the text checks cover escaping and layout. The last test feeds in a name
// with broken UTF-8 and expects readable JSON back.
TEST_F(DataTest, DumpHoldsThePlayerAndEveryList) {
    auto dm = managerInShop(0, 2, "Ann \"Quote\"\n");
    // A failed purchase or outfit ends the test here, because the checks below read element 0 of
    // the lists these calls fill.
    ASSERT_EQ(dm->userBoughtItem(0, 1, 100, -1), 0);
    ASSERT_TRUE(dm->addItemToOutfit(0));
    dm->addVoucherForShop(dm->getCurrentShop());
    dm->resetChallenges();
    engine::Value state = dumpGameState(*dm);
    EXPECT_EQ(state["player"]["name"].asString(), "Ann \"Quote\"\n");
    EXPECT_EQ(state["player"]["money"].asInt(), 900);
    EXPECT_EQ(state["player"]["newCreate"].asBool(), true);
    EXPECT_EQ(state["boughtItems"].asArray().size(), 1u);
    EXPECT_EQ(state["wearingItems"].asArray()[0]["name"].asString(), "Chic_Top");
    EXPECT_EQ(state["vouchers"].asArray()[0]["shopName"].asString(), "Chic Boutique");
    EXPECT_EQ(state["startedChallenges"].asArray().size(), 4u);
    EXPECT_TRUE(state["startedJobs"].asArray().empty());
    EXPECT_EQ(state["currentCity"].asString(), "Paris");
    EXPECT_EQ(state["currentCityIndex"].asInt(), 0);
    EXPECT_EQ(state["currentShop"].asString(), "Chic Boutique");
    EXPECT_EQ(state["currentShopIndex"].asInt(), 2);
    EXPECT_EQ(state["isPlayerWorkingNow"].asInt(), -1);

    std::string json = dumpGameStateJson(*dm);
    EXPECT_NE(json.find("\"name\": \"Ann \\\"Quote\\\"\\n\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"startedJobs\": []"), std::string::npos);
    EXPECT_NE(json.find("\"complete\": false"), std::string::npos);
}

TEST_F(DataTest, DumpWithoutAPlayer) {
    auto dm = manager();
    engine::Value state = dumpGameState(*dm);
    EXPECT_TRUE(state["player"].isNull());
    EXPECT_EQ(state["currentCity"].asString(), "Newyork");
    EXPECT_TRUE(state["currentShop"].isNull());
    EXPECT_EQ(valueToJson(engine::Value(engine::ValueMap())), "{}\n");
}

TEST_F(DataTest, DumpOfANameWithBrokenUtf8IsValidJson) {
    // A lone continuation byte, a cut three-byte sequence, an overlong '/', a surrogate and a
    // byte past U+10FFFF, between good characters that must stay as they are.
    const std::string name =
        "A\x80"
        "B\xE2\x82"
        "C\xC0\xAF"
        "D\xED\xA0\x80"
        "E\xF4\x90\x80\x80"
        "F caf\xC3\xA9 \xF0\x9F\x91\x97";
    auto dm = managerInShop(0, 2, name);
    std::string json = dumpGameStateJson(*dm);
    // One replacement per broken byte, not per sequence: 1 after A, 2 after B, 2 after C, 3 after
    // D and 4 after E.
    EXPECT_NE(
        json.find(
            "\"name\": \"A\\ufffdB\\ufffd\\ufffdC\\ufffd\\ufffdD\\ufffd\\ufffd\\ufffdE\\ufffd\\ufffd\\ufffd"
            "\\ufffdF caf\xC3\xA9 \xF0\x9F\x91\x97\""),
        std::string::npos)
        << json;
    // None of these bytes occurs in the valid tail, so a hit means a bad byte went through raw.
    for (char bad : {'\x80', '\xE2', '\xC0', '\xAF', '\xED', '\xA0', '\xF4', '\x90'})
        EXPECT_EQ(json.find(bad), std::string::npos) << int(static_cast<unsigned char>(bad));
}
