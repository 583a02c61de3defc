// Independent jobs on a few threads: packing the files of one call, reading the members
// of one archive.
#pragma once

#include <cstddef>
#include <functional>

namespace lzh {

// Runs job(0) to job(count - 1), on up to four threads (as many as the machine has
// cores), and returns when all are done. Jobs must not depend on each other.
void RunInParallel(size_t count, const std::function<void(size_t)>& job);

}  // namespace lzh
