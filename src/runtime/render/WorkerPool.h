#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <cstdint>
#include <thread>
#include <vector>

namespace rt {

/// A few threads that run the items of one parallel loop at a time. The calling thread works
/// too, so a pool of n threads runs n + 1 items at once; a pool of 0 threads runs everything on
/// the caller.
class WorkerPool {
 public:
  /// Starts `threads` helper threads.
  explicit WorkerPool(int threads);
  /// Stops and joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// Helper threads (not counting the caller).
  int threads() const { return static_cast<int>(_workers.size()); }
  /// Calls fn(i) for every i in 0..count-1, spread over the threads; returns when all are done.
  /// fn must not throw. Not reentrant: fn must not call run() of the same pool.
  void run(size_t count, const std::function<void(size_t)>& fn);

 private:
  void work();
  void drain(std::unique_lock<std::mutex>& lock);

  std::vector<std::thread> _workers;
  std::mutex _mutex;
  std::condition_variable _wake, _done;
  const std::function<void(size_t)>* _job = nullptr;
  size_t _count = 0, _next = 0, _finished = 0;
  uint64_t _generation = 0;
  bool _stop = false;
};

}  // namespace rt
