// The checked-in keep rules (host/jni/keep-rules.pro) keep every method of the host call table
// on its class and are what the build writes from the table: a method added to the table
// without refreshing the file (cmake --build build --target update-keep-rules) fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/BuildSettings.h"
#include "platform/HostKeepRules.h"

namespace {

std::string checkedInRules() {
    std::ifstream in(std::string(TRENDORA_SOURCE_DIR) + "/host/jni/keep-rules.pro", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string dotted(std::string path) {
    std::replace(path.begin(), path.end(), '/', '.');
    return path;
}

// The body of "-keep class NAME { ... }" in `rules`, "" when there is no such block.
std::string keepBlock(const std::string& rules, const std::string& className) {
    std::string head = "-keep class " + className + " {\n";
    size_t at = rules.find(head);
    if (at == std::string::npos) return "";
    at += head.size();
    size_t end = rules.find("\n}", at);
    return end == std::string::npos ? "" : rules.substr(at, end - at + 1);
}

}  // namespace

TEST(KeepRulesTest, EveryHostMethodIsKeptOnItsClass) {
    const std::string rules = checkedInRules();
    ASSERT_FALSE(rules.empty()) << "host/jni/keep-rules.pro is missing";
    const BuildSettings& s = buildSettings();
    const std::string base = keepBlock(rules, dotted(s.baseActivityClassPath));
    const std::string game = keepBlock(rules, dotted(s.gameActivityClassPath));
    ASSERT_FALSE(base.empty()) << "no keep block for " << s.baseActivityClassPath;
    ASSERT_FALSE(game.empty()) << "no keep block for " << s.gameActivityClassPath;
    for (const HostMethod* m : allHostMethods()) {
        const std::string& block = m->hostClass == HostClass::Base ? base : game;
        EXPECT_NE(block.find("    " + keepRuleFor(*m) + "\n"), std::string::npos)
            << m->bridge << " calls " << m->name << m->signature << ", which has no keep rule on its class";
    }
    // The natives may be declared on either class.
    EXPECT_NE(base.find("    native <methods>;\n"), std::string::npos);
    EXPECT_NE(game.find("    native <methods>;\n"), std::string::npos);
}

TEST(KeepRulesTest, TheCheckedInRulesAreWhatTheTableWrites) {
    const BuildSettings& s = buildSettings();
    EXPECT_EQ(checkedInRules(), hostKeepRules(s.baseActivityClassPath, s.gameActivityClassPath))
        << "host/jni/keep-rules.pro is stale: cmake --build build --target update-keep-rules";
}

TEST(KeepRulesTest, RulesNameTheJavaTypesOfTheSignature) {
    struct Case {
        const char* signature;
        const char* rule;
    } cases[] = {
        {"()V", "static void m();"},
        {"(Ljava/lang/String;)Z", "static boolean m(java.lang.String);"},
        {"(IIID)V", "static void m(int,int,int,double);"},
        {"(Ljava/lang/String;FLjava/lang/String;Z)V",
         "static void m(java.lang.String,float,java.lang.String,boolean);"},
        {"(Ljava/lang/String;)Ljava/lang/String;", "static java.lang.String m(java.lang.String);"},
        {"([ILcom/x/Y$Z;[[B)J", "static long m(int[],com.x.Y$Z,byte[][]);"},
    };
    for (const Case& c : cases) {
        HostMethod m{"Test::m", HostClass::Base, "m", c.signature, ""};
        EXPECT_EQ(keepRuleFor(m), c.rule) << c.signature;
    }
}
