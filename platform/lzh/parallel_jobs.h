// Jobs on a few threads, finished in order: packing the files of one call.
#pragma once

#include <cstddef>
#include <functional>

namespace lzh {

// Runs job(0) to job(count - 1) on up to four threads (as many as the machine has cores,
// the calling one among them), and
// finish(i) for each, one at a time and in order, as soon as job(i) and finish(i - 1)
// are done. A job starts only while fewer than ahead jobs run or wait for their finish,
// so the results held at once stay few however many jobs there are.
void RunInOrder(size_t count, size_t ahead, const std::function<void(size_t)>& job,
                const std::function<void(size_t)>& finish);

}  // namespace lzh
