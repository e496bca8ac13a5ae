#pragma once

// The layer shell's, xdg-shell's and xdg-activation's generated client code. One of the layer shell's
// requests names an argument "namespace", which C allows and C++ does not: the word is renamed while the
// header is read.
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
