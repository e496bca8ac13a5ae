#pragma once

namespace quaymark::test {
// True when the tests run on a private session bus (see main.cpp).
extern bool hasPrivateBus;
} // namespace quaymark::test
