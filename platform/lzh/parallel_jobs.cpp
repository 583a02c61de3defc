#include "platform/lzh/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lzh {
namespace {

size_t ThreadsFor(size_t count) {
  return std::min<size_t>({count, 4, std::max(1u, std::thread::hardware_concurrency())});
}

}  // namespace

void RunInParallel(size_t count, const std::function<void(size_t)>& job) {
  size_t threads = ThreadsFor(count);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

void RunInOrder(size_t count, size_t ahead, const std::function<void(size_t)>& job,
                const std::function<void(size_t)>& finish) {
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0, finished = 0;
  std::vector<char> done(count, 0);
  auto work = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return next >= count || next < finished + ahead; });
      if (next >= count) return;
      size_t i = next++;
      lock.unlock();
      job(i);
      lock.lock();
      done[i] = 1;
      changed.notify_all();
    }
  };
  std::vector<std::thread> helpers;
  for (size_t t = 0; t < ThreadsFor(count); ++t) helpers.emplace_back(work);
  for (size_t i = 0; i < count; ++i) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return done[i] != 0; });
    }
    finish(i);
    std::lock_guard<std::mutex> lock(mutex);
    finished = i + 1;
    changed.notify_all();
  }
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace lzh
