#pragma once
// Readable names for parameterised cases. Without them gtest names and lists a struct case by its
// raw bytes, pointers included: unreadable, and different on every build. A case struct gets a
// PrintTo that describes it (the listing shows that), and its suite ByDescription, which makes
// the case name from the same text.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testnames {

// A text as a case name: letters and digits kept, every other run of characters one '_'
// ("de_DE.UTF-8" gives "de_DE_UTF_8", "style index 0" gives "style_index_0"); "" gives "empty".
inline std::string identifier(std::string_view text) {
    std::string name;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}

// INSTANTIATE_TEST_SUITE_P's name generator: the identifier of the case's printed description.
struct ByDescription {
    template <class Info>
    std::string operator()(const Info& info) const {
        return identifier(::testing::PrintToString(info.param));
    }
};

}  // namespace testnames
