/*
 * One thread makes files from a first-in, first-out queue of jobs. Add queues a job; Run takes it,
 * has Make write it with the mutex released, and reports the outcome through done_. The mutex
 * guards the queue, the byte count and both flags, and a single condition variable serves adders,
 * waiters and the thread, hence notify_all.
 */
#include "platform/lzh/files_behind.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/lzh/file_io.h"
#include "platform/lzh/temporaries.h"

namespace lzh {

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) close(fd_);
}

FilesBehind::FilesBehind(Done done) : done_(std::move(done)) {
  // The signals lharc ends on come to the thread that decodes, never to this one.
  sigset_t set, old;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  // A new thread inherits its creator's mask, so the block must precede the start; the caller's
  // mask returns right after.
  pthread_sigmask(SIG_BLOCK, &set, &old);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

FilesBehind::~FilesBehind() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void FilesBehind::Add(std::shared_ptr<const HeldFolder> folder, const std::string& name,
                      std::string bytes, uint32_t modified, uint32_t tag) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A job above MostWaiting enters once nothing waits: 70000 bytes against 65536 would otherwise
  // wait forever.
  changed_.wait(lock, [&] { return waiting_ == 0 || waiting_ + bytes.size() <= MostWaiting; });
  waiting_ += bytes.size();
  jobs_.push_back(Job{std::move(folder), name, std::move(bytes), modified, tag});
  changed_.notify_all();
}

void FilesBehind::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void FilesBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
    // Tests the queue, not stop_, so the destructor still gets queued jobs written.
    if (jobs_.empty()) return;  // stopped, every job done
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    unsigned count = 0;
    std::string why = Make(job, &count);
    // Called unlocked but with busy_ still set, so Wait returns only after the report; calling
    // Wait from done_ would deadlock.
    done_(job.tag, count, why);
    size_t size = job.bytes.size();
    job = Job{};  // the folder closed, if this was its last file, before Wait returns
    lock.lock();
    waiting_ -= size;
    busy_ = false;
    changed_.notify_all();
  }
}

std::string FilesBehind::Make(const Job& job, unsigned* count) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int folder = job.folder->fd(), fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryName(job.name, count);
    // O_EXCL never opens an existing file; a taken name leads to another try, any other error ends
    // the job.
    fd = openat(folder, temp.c_str(), flags, 0666);
    if (fd < 0 && errno != EEXIST) return std::strerror(errno);
  }
  if (fd < 0) return std::strerror(EEXIST);
  int error = WriteAll(fd, job.bytes.data(), job.bytes.size());
  if (error == 0 && job.modified != 0) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(job.modified), 0}};
    futimens(fd, times);
  }
  // Close can report a late write error; an earlier error is kept.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return "";
  unlinkat(folder, temp.c_str(), 0);
  return std::strerror(error);
}

}  // namespace lzh
