#include "platform/lzh/parallel_jobs.h"

#include <signal.h>

#include <algorithm>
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

void RunInOrder(size_t count, size_t ahead, const std::function<void(size_t)>& job,
                const std::function<void(size_t)>& finish) {
  std::mutex mutex;
  std::condition_variable roomAhead;
  size_t next = 0, finished = 0;
  bool finishing = false;  // a thread is running finish; the others leave it to that one
  std::vector<char> done(count, 0);
  // The thread that completes the job next in line finishes it and every one done after
  // it, so no thread waits for another but when too many jobs are ahead.
  auto work = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      roomAhead.wait(lock, [&] { return next >= count || next < finished + ahead; });
      if (next >= count) return;
      size_t i = next++;
      lock.unlock();
      job(i);
      lock.lock();
      done[i] = 1;
      if (finishing) continue;
      finishing = true;
      size_t before = finished;
      while (finished < count && done[finished]) {
        size_t k = finished;
        lock.unlock();
        finish(k);
        lock.lock();
        ++finished;
      }
      finishing = false;
      if (finished != before) roomAhead.notify_all();
    }
  };
  std::vector<std::thread> helpers;
  // The helpers take no signal: the one that removes lharc's temporaries then runs on
  // the thread that keeps their list.
  sigset_t blocked, old;
  sigemptyset(&blocked);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, &old);
  for (size_t t = 1; t < ThreadsFor(count); ++t) helpers.emplace_back(work);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace lzh
