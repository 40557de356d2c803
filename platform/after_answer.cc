// The work left for after an answer.
#include "platform/after_answer.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace brz {
namespace {

// Queues keyed jobs under a mutex and runs them from the front until none is left.
struct LeftWork {
  std::string key;
  std::function<void()> work;
};

std::mutex g_mutex;
std::deque<LeftWork>& Left() {
  static auto* left = new std::deque<LeftWork>;
  return *left;
}

}  // namespace

void LeaveForAfterAnswer(const std::string& key, std::function<void()> work) {
  if (!work) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::deque<LeftWork>& left = Left();
  // A replaced job loses its place: leaving A, B, then A again runs B, A.
  left.erase(std::remove_if(left.begin(), left.end(), [&](const LeftWork& w) { return w.key == key; }), left.end());
  left.push_back({key, std::move(work)});
}

void DoWorkLeftAfterAnswer() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (Left().empty()) return;
      work = std::move(Left().front().work);
      Left().pop_front();
    }
    // Runs outside the lock, because the work may itself leave more, which would deadlock on the
    // mutex.
    work();
  }
}

}  // namespace brz
