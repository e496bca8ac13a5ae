#pragma once

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace quaymark {

// The resident memory of every process in a process group, summed, in bytes, looked at again and
// again while the group works. Pages shared between them count once in each, so the figure errs
// high; 0 when none can be read. Finding the members reads a file of every process on the system,
// so a look reads only the members found so far, and the whole process table is walked for new
// ones once every `walkEvery` looks, starting with the first.
class GroupMemoryWatch {
  public:
    explicit GroupMemoryWatch(pid_t group, int walkEvery = 10);
    uint64_t residentBytes();

  private:
    pid_t group_;
    int walkEvery_;
    int looks_ = 0;
    std::vector<int32_t> members_;
};

} // namespace quaymark
