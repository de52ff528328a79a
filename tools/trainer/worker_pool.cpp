/*
 * Hands one task to sleeping threads by publishing a pointer and a new generation number under the
 * mutex. Each loop compares that number with the last it ran, so it takes a task once. The caller
 * runs share 0 itself, then waits for the running count to reach zero.
 */
#include "tools/trainer/worker_pool.h"

WorkerPool::WorkerPool(std::size_t workers) {
  const std::size_t extra = workers > 1 ? workers - 1 : 0;
  threads_.reserve(extra);
  for (std::size_t w = 1; w <= extra; ++w) threads_.emplace_back([this, w] { Loop(w); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Run(const std::function<void(std::size_t)>& task) {
  {
    std::lock_guard lock(mutex_);
    task_ = &task;
    running_ = threads_.size();
    ++generation_;
  }
  start_.notify_all();
  task(0);
  std::unique_lock lock(mutex_);
  // Only the task's address is shared, so the caller's object must outlive the last worker's call.
  done_.wait(lock, [this] { return running_ == 0; });
  task_ = nullptr;
}

void WorkerPool::Loop(std::size_t worker) {
  std::uint64_t seen = 0;
  while (true) {
    const std::function<void(std::size_t)>* task = nullptr;
    {
      std::unique_lock lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      task = task_;
    }
    (*task)(worker);
    std::lock_guard lock(mutex_);
    if (--running_ == 0) done_.notify_one();
  }
}

IndexRange SplitRange(std::size_t count, std::size_t parts, std::size_t part) {
  const std::size_t base = count / parts;
  const std::size_t extra = count % parts;
  // With 10 items in 4 parts the sizes are 3, 3, 2, 2, and part 2 begins at 2 * 2 + 2 = 6.
  const std::size_t begin = part * base + (part < extra ? part : extra);
  return {begin, begin + base + (part < extra ? 1 : 0)};
}
