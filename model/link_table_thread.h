// link_table_thread: a link table writer that takes its links on a thread of its own.
//
// The links added are copied into batches and handed to the thread, which gives them to the
// writer in the order they came; finish hands on the table's finish as well, and wait answers it.
// Several tables so built side by side cost the adding thread little more than the copies. The
// table's bytes are those the writer alone makes of the same links.
#ifndef BRZ_MODEL_LINK_TABLE_THREAD_H_
#define BRZ_MODEL_LINK_TABLE_THREAD_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/link_abs.h"
#include "model/link_table_writer.h"

class link_table_thread {
 public:
  // REQUIRES: the table outlives this object and is not open.
  explicit link_table_thread(link_abs* table, int64_t memory_bytes = kLinkWriterMemoryBytes);
  // Ends an unfinished build without writing (its runs are deleted).
  ~link_table_thread();
  link_table_thread(const link_table_thread&) = delete;
  link_table_thread& operator=(const link_table_thread&) = delete;

  // Starts a build (link_table_writer::begin) and its thread.
  bool begin(const char* work_folder);
  // Adds one link. False when no build is running, the objects are not of the table's sizes or
  // the writer has failed on links added before.
  bool add(link_Key_abs* key, link_ID* id);
  // Hands on the links still held and the writing of the sets (link_table_writer::finish) without
  // waiting for them; `summary` is filled by the time wait returns.
  void finish(const char* folder, link_table_summary* summary);
  // Waits for the thread; true when every link was taken and the sets were written.
  bool wait();

 private:
  static constexpr size_t kBatchBytes = 1 << 20;
  static constexpr size_t kBatchesQueued = 4;

  // Hands the batch being filled to the thread, waiting while the queue is full.
  void hand_on();
  void work();

  link_abs* table_;
  link_table_writer writer_;
  size_t key_size_ = 0;  // of the build begun
  size_t link_size_ = 0;
  std::thread thread_;
  std::vector<uint8_t> batch_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<uint8_t>> queue_;  // guarded by mutex_, as are the fields below
  std::vector<std::vector<uint8_t>> spare_;
  bool closing_ = false;
  std::string folder_;
  bool write_ = false;
  link_table_summary* summary_ = nullptr;
  bool result_ = false;
  std::atomic<bool> failed_{false};  // the writer refused a link
};

#endif  // BRZ_MODEL_LINK_TABLE_THREAD_H_
