#pragma once

// The layer shell's generated client code. One of its requests names an argument "namespace",
// which C allows and C++ does not: the word is renamed while the header is read.
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
