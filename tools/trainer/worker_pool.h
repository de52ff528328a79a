#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads that run one task together: Run(task) calls task(w)
// once for every worker index w (0 on the calling thread) and returns when all
// calls have returned. Kept alive across tasks, since training runs thousands
// of short ones.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::size_t Size() const { return threads_.size() + 1; }
  void Run(const std::function<void(std::size_t)>& task);

 private:
  void Loop(std::size_t worker);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::uint64_t generation_ = 0;
  std::size_t running_ = 0;
  bool stopping_ = false;
};

// The half-open range [begin, end) of part `part` when `count` items are split
// into `parts` nearly equal consecutive parts.
struct IndexRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};
IndexRange SplitRange(std::size_t count, std::size_t parts, std::size_t part);
