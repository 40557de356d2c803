// KeptTexts: texts a process made once, kept by the inputs they were made of, for the pages that
// ask for them again. Holds at most `limit` of them: once full it is emptied, and fills again with
// those still asked for. Safe to use from several threads.
#ifndef BRZ_TEXT_KEPT_TEXTS_H_
#define BRZ_TEXT_KEPT_TEXTS_H_

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

class KeptTexts {
 public:
  explicit KeptTexts(size_t limit) : limit_(limit) {}
  KeptTexts(const KeptTexts&) = delete;
  KeptTexts& operator=(const KeptTexts&) = delete;

  // The text kept under the key into *text; false when none is.
  bool find(const std::string& key, std::string* text) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto found = texts_.find(key);
    if (found == texts_.end()) return false;
    *text = found->second;
    return true;
  }
  // Keeps the text under the key, in place of one kept before.
  void keep(std::string key, const std::string& text) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (texts_.size() >= limit_) texts_.clear();
    texts_.insert_or_assign(std::move(key), text);
  }

 private:
  const size_t limit_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::string> texts_;
};

#endif  // BRZ_TEXT_KEPT_TEXTS_H_
