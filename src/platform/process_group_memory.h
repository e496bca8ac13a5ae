#pragma once

#include <cstdint>
#include <sys/types.h>

namespace quaymark {

// The resident memory of every process in the process group, summed, in bytes. Pages shared
// between them count once in each, so the figure errs high. 0 when none can be read.
uint64_t groupResidentBytes(pid_t group);

} // namespace quaymark
