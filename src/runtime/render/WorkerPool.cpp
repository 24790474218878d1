/*
 * Spreads the items of a loop over the caller and the helper threads, which claim indexes under
 * one mutex. run() publishes the job and wakes the helpers, both sides take items through drain(),
 * and the caller returns once _finished reaches _count.
 */
#include "runtime/render/WorkerPool.h"

namespace rt {

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) _workers.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  for (auto& t : _workers) t.join();
}

void WorkerPool::drain(std::unique_lock<std::mutex>& lock) {
  // Takes items one by one and runs them unlocked.
  while (_job && _next < _count) {
    size_t i = _next++;
    const auto* fn = _job;
    lock.unlock();
    (*fn)(i);
    lock.lock();
    if (++_finished == _count) _done.notify_all();
  }
}

void WorkerPool::work() {
  std::unique_lock<std::mutex> lock(_mutex);
  // A thread that first gets the lock after a job was published counts that job as seen and sits
  // it out; the caller drains it regardless.
  uint64_t seen = _generation;
  for (;;) {
    _wake.wait(lock, [&] { return _stop || (_generation != seen && _job && _next < _count); });
    if (_stop) return;
    seen = _generation;
    drain(lock);
  }
}

void WorkerPool::run(size_t count, const std::function<void(size_t)>& fn) {
  if (count == 0) return;
  if (_workers.empty() || count == 1) {
    for (size_t i = 0; i < count; ++i) fn(i);
    return;
  }
  std::unique_lock<std::mutex> lock(_mutex);
  _job = &fn;
  _count = count;
  _next = _finished = 0;
  ++_generation;
  _wake.notify_all();
  drain(lock);
  // An empty queue is not enough: a helper may still be inside fn, which belongs to the caller.
  _done.wait(lock, [&] { return _finished == _count; });
  _job = nullptr;
}

}  // namespace rt
