#include "platform/bus_name.h"

#include <gtest/gtest.h>

#include <string>

namespace quaymark {

TEST(BusName, OnlyNamesTheBusWouldAcceptPass) {
    const std::string longest = "a." + std::string(253, 'b');
    const std::pair<std::string, bool> cases[] = {
        {"org.quaymark.Quaymark", true},
        {"org.quaymark.Test_1-a", true},
        {"_a.-b", true},
        {longest, true},
        {longest + "b", false}, // 256 characters
        {"c3audit", false},     // one element
        {"", false},
        {"org..quaymark", false},
        {".org.quaymark", false},
        {"org.quaymark.", false},
        {"org.3quaymark", false},
        {":1.42", false}, // a unique name is the bus's to give
        {"org.quay mark", false},
        {"org.quaymark/x", false},
        {"org.quaymärk", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(isValidBusName(name), valid) << '"' << name << '"';
}

} // namespace quaymark
