// Small files written on a thread of their own from bytes handed to it, so that lharc x
// decodes the next member while the system makes this one (creating, writing, stamping
// and closing a file cost as much as decoding it).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace lzh {

// A folder open for the files made in it; closed once the last of them is made.
class HeldFolder {
 public:
  explicit HeldFolder(int fd) : fd_(fd) {}
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

class FilesBehind {
 public:
  // Told, on the writing thread, of each file handed over, in the order handed: its tag,
  // the count of its temporary name (TemporaryName) and "" once made, else why not
  // (nothing then left behind).
  using Done = std::function<void(uint32_t tag, uint32_t count, const std::string& why)>;
  explicit FilesBehind(Done done);
  ~FilesBehind();  // waits for every file handed over
  FilesBehind(const FilesBehind&) = delete;
  FilesBehind& operator=(const FilesBehind&) = delete;

  // Hands over a file: bytes, into a new hidden temporary for name in folder, its time
  // set to modified (seconds since 1970; 0 leaves it). Waits while much is handed over
  // and not written yet, so memory stays small.
  void Add(std::shared_ptr<const HeldFolder> folder, const std::string& name, std::string bytes,
           uint32_t modified, uint32_t tag);
  // Waits until every file handed over is made (or failed).
  void Wait();

  static constexpr size_t Largest = 256 * 1024;  // a larger file is no job for it

 private:
  struct Job {
    std::shared_ptr<const HeldFolder> folder;
    std::string name, bytes;
    uint32_t modified, tag;
  };
  void Run();
  // Makes job's file; "" or why not.
  static std::string Make(const Job& job, unsigned* count);

  static constexpr size_t MostWaiting = 64 * 1024;  // bytes handed over, not yet written
  Done done_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  size_t waiting_ = 0;  // bytes in jobs_
  bool busy_ = false, stop_ = false;
  std::thread thread_;
};

}  // namespace lzh
