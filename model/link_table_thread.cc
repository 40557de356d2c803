// link_table_thread: feeding a link table writer through a queue of batches.
#include "model/link_table_thread.h"

#include <cstring>
#include <utility>

// Feeds the link table writer from a second thread. add packs links, key then ID, into batch_,
// which the adding side fills without a lock; hand_on moves a full batch to queue_, and work takes
// batches from the front and returns the emptied ones through spare_. changed_ signals both ways:
// room in the queue, and new batches or closing. Calls run begin, add, finish, wait, all from one
// thread, since batch_ and thread_ have no lock.
link_table_thread::link_table_thread(link_abs* table, int64_t memory_bytes)
    : table_(table), writer_(table, memory_bytes) {}

link_table_thread::~link_table_thread() {
  // A std::thread destroyed while joinable ends the program; without a finish, write_ is false and
  // work abandons the build.
  if (thread_.joinable()) wait();
}

bool link_table_thread::begin(const char* work_folder) {
  if (thread_.joinable()) wait();
  if (!writer_.begin(work_folder)) return false;
  key_size_ = static_cast<size_t>(table_->key_size());
  link_size_ = key_size_ + static_cast<size_t>(table_->id_size());
  queue_.clear();
  closing_ = false;
  failed_ = false;
  write_ = false;
  result_ = false;
  batch_.clear();
  batch_.reserve(kBatchBytes + link_size_);
  thread_ = std::thread([this] { work(); });
  return true;
}

bool link_table_thread::add(link_Key_abs* key, link_ID* id) {
  if (!thread_.joinable() || key == nullptr || id == nullptr ||
      static_cast<size_t>(key->size()) != key_size_ ||
      static_cast<size_t>(key->size() + id->size()) != link_size_)
    return false;
  const size_t at = batch_.size();
  batch_.resize(at + link_size_);
  std::memcpy(batch_.data() + at, key->data(), key_size_);
  std::memcpy(batch_.data() + at + key_size_, id->data(), link_size_ - key_size_);
  // The last link may cross the limit: with 24-byte links the batch goes on at 43691 links,
  // 1048584 bytes, within the capacity reserved.
  if (batch_.size() >= kBatchBytes) hand_on();
  // A refusal shows here only after work has reached that link, so true is provisional and wait
  // has the final answer.
  return !failed_.load(std::memory_order_relaxed);
}

void link_table_thread::hand_on() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < kBatchesQueued; });
  queue_.push_back(std::move(batch_));
  if (spare_.empty()) {
    batch_ = std::vector<uint8_t>();
  } else {
    batch_ = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  changed_.notify_all();
  batch_.clear();
  batch_.reserve(kBatchBytes + link_size_);
}

void link_table_thread::finish(const char* folder, link_table_summary* summary) {
  if (!thread_.joinable()) return;
  if (!batch_.empty()) hand_on();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    write_ = folder != nullptr;
    folder_ = folder != nullptr ? folder : "";
    summary_ = summary;
  }
  changed_.notify_all();
}

bool link_table_thread::wait() {
  if (!thread_.joinable()) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  return result_;
}

void link_table_thread::work() {
  bool ok = true;
  for (;;) {
    std::vector<uint8_t> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
      // closing_ counts only once the queue is empty, so batches handed on earlier are still
      // taken.
      if (queue_.empty()) break;
      batch = std::move(queue_.front());
      queue_.pop_front();
    }
    changed_.notify_all();
    // After a failure batches are still drained unread, or hand_on would wait forever on a full
    // queue.
    for (size_t at = 0; ok && at < batch.size(); at += link_size_)
      ok = writer_.add_stored(batch.data() + at, batch.data() + at + key_size_);
    batch.clear();
    if (!ok) failed_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(batch));
  }
  bool write;
  std::string folder;
  link_table_summary* summary;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    write = write_;
    folder = folder_;
    summary = summary_;
  }
  const bool result = ok && write && writer_.finish(folder.c_str(), summary);
  if (!result) writer_.abandon();
  std::lock_guard<std::mutex> lock(mutex_);
  result_ = result;
}
