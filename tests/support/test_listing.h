#pragma once
// ctest asks each test program for its list of tests before every run, with a short time limit.
// Listing needs no desktop, bus or compositor; starting them first made the listing time out on a
// busy machine, and then no test of the program ran.
#include <gtest/gtest.h>

#include <cstring>

namespace quaymark::test {

inline bool onlyListing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    return false;
}

inline int listTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace quaymark::test
