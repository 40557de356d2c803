// Text chains in memory, and the sink that writes into them.
#include "html/text_chain.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "html/html_escape.h"
#include "text/log_file.h"

namespace {

constexpr uint32_t kNodeSize = 12;
constexpr size_t kEscapeSize = 32768;
// The most bytes of joined pieces write_Chain gives its stream in one write.
constexpr size_t kJoinedWrite = 65536;

text_chainA* g_trace_chain = nullptr;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

text_chainA* trace_chain() { return g_trace_chain; }

void set_trace_chain(text_chainA* chain) { g_trace_chain = chain; }

text_chainA::text_chainA(int32_t chain_id) : chain_id_(chain_id) {}

bool text_chainA::put_text(const char* text) {
  if (text == nullptr) text = "";
  return put_piece(text, std::strlen(text));
}

bool text_chainA::put_bytes(const char* text, size_t length) { return put_piece(text, length); }

bool text_chainA::append(const char* text) {
  if (text == nullptr) text = "";
  text_chain_node node{};
  if (first_ == -1 || !read_node(last_, &node)) {
    // The text is cut as log_node cuts its label.
    const std::string line = "(" + std::to_string(chain_id_) + ") " + std::string(text).substr(0, 64) + ": text_chainA is EMPTY.";
    Brz_WriteToLogFile(line.c_str());
  } else {
    log_node(node, text);
  }
  return put_text(text);
}

bool text_chainA::put_piece(const char* text, size_t length) {
  if (length > static_cast<size_t>(kChainTextMax)) {
    // Halves, the cut moved back to the first byte of a character.
    size_t cut = length / 2;
    size_t at = cut;
    while (at > 0 && is_continuation_byte(text[at])) --at;
    if (at > 0) cut = at;
    const bool first_half = put_piece(text, cut);
    const bool second_half = put_piece(text + cut, length - cut);
    return first_half && second_half;
  }
  if (store_.size() + length + 1 + kNodeSize > static_cast<size_t>(INT32_MAX)) {
    char line[96];
    std::snprintf(line, sizeof(line), "(%" PRId32 ") text_chainA::put_text: text of %zu bytes lost",
                  chain_id_, length);
    Brz_WriteToLogFile(line);
    return false;
  }
  const int32_t text_at = static_cast<int32_t>(store_.size());
  store_.append(text, length);
  store_.push_back('\0');
  const int32_t node_at = static_cast<int32_t>(store_.size());
  const text_chain_node node{text_at, -1, static_cast<int32_t>(length)};
  char stored[kNodeSize];
  EncodeInt32(stored, node.text);
  EncodeInt32(stored + 4, node.next);
  EncodeInt32(stored + 8, node.length);
  store_.append(stored, kNodeSize);
  if (first_ == -1) {
    first_ = node_at;
    last_ = node_at;
    total_ = node.length;
    iterator_ = -1;
    log_node(node, "text_chainA::put_text");
    return true;
  }
  total_ += node.length;
  EncodeInt32(&store_[static_cast<size_t>(last_) + 4], node_at);
  last_ = node_at;
  return true;
}

bool text_chainA::read_node(int32_t position, text_chain_node* node) const {
  if (position < 0 || static_cast<size_t>(position) + kNodeSize > store_.size()) return false;
  const char* stored = store_.data() + position;
  node->text = DecodeInt32(stored);
  node->next = DecodeInt32(stored + 4);
  node->length = DecodeInt32(stored + 8);
  return true;
}

const char* text_chainA::tch_first(int32_t* length) {
  iterator_ = first_;
  log_first_ = 1;
  return tch_next(length);
}

const char* text_chainA::tch_next(int32_t* length) {
  if (iterator_ == -1) return nullptr;
  text_chain_node node;
  if (!read_node(iterator_, &node)) {
    iterator_ = -1;
    return nullptr;
  }
  if (log_first_ != 0) {
    log_node(node, "text_chainA::tch_first");
    log_first_ = 0;
  }
  if (length != nullptr) *length = node.length;
  iterator_ = node.next;
  return store_.data() + node.text;
}

void text_chainA::log_node(const text_chain_node& node, const char* label) const {
  char line[160];
  std::snprintf(line, sizeof(line),
                "(%" PRId32 ") %.64s: node.text = %" PRId32 "; node.next = %" PRId32
                "; node.length = %" PRId32 ";",
                chain_id_, label != nullptr ? label : "", node.text, node.next, node.length);
  Brz_WriteToLogFile(line);
}

text_chainB::text_chainB(ExDBSet* pool)
    : pool_(pool), index_(pool != nullptr ? pool->OcupateBlock() : -1), chain_(std::make_unique<text_chainA>(index_)) {}

text_chainB::~text_chainB() {
  chain_.reset();
  set_trace_chain(nullptr);
  if (index_ >= 0) pool_->FreeBlock(index_);
}

text_chain_OutputSream::text_chain_OutputSream(text_chainA* chain) : chain_(chain) {}

text_chain_OutputSream::~text_chain_OutputSream() = default;

void text_chain_OutputSream::write(const char* text, int32_t) {
  if (chain_ != nullptr) chain_->put_text(text);
}

void text_chain_OutputSream::write_bytes(const char* text, size_t length, int32_t) {
  if (chain_ != nullptr) chain_->put_bytes(text, length);
}

void text_chain_OutputSream::write_Chain(OutputSream* stream) {
  Brz_WriteToLogFile(">>> text_chain_OutputSream::write_Chain");
  if (stream != nullptr && chain_ != nullptr && !chain_->empty()) {
    // A zone's chain is thousands of small pieces: they go out joined, in writes of up to
    // kJoinedWrite bytes, each piece whole in one of them (a piece is at most kChainTextMax bytes).
    static_assert(static_cast<size_t>(kChainTextMax) <= kJoinedWrite);
    const size_t room = std::min(static_cast<size_t>(std::max(chain_->total_length(), 0)), kJoinedWrite);
    std::unique_ptr<char[]> joined(new char[room]);
    size_t used = 0;
    auto flush = [&] {
      stream->write_bytes(joined.get(), used, kPlainText);
      used = 0;
    };
    int32_t length = 0;
    for (const char* text = chain_->tch_first(&length); text != nullptr;
         text = chain_->tch_next(&length)) {
      const size_t size = std::min(static_cast<size_t>(std::max(length, 0)), room);
      if (used + size > room) flush();
      std::memcpy(joined.get() + used, text, size);
      used += size;
    }
    if (used > 0) flush();
  }
  Brz_WriteToLogFile("<<< text_chain_OutputSream::write_Chain");
}

void text_chain_OutputSream::write_like_JS_strings(OutputSream* stream) {
  // Memory into memory: the lines of the run go to the log in one write.
  LogLineGroup lines;
  Brz_WriteToLogFile(">>> text_chain_OutputSream::write_like_JS_strings");
  if (stream != nullptr) {
    if (!escape_) escape_.reset(new char[kEscapeSize]);
    // The escaped texts gather in the buffer, which goes to the stream whenever the next part
    // does not fit and at the end: a few writes for a chain of many small pieces.
    char* const buffer = escape_.get();
    const size_t room = kEscapeSize;
    size_t used = 0;
    auto flush = [&] {
      if (used == 0) return;
      stream->write_bytes(buffer, used, kPlainText);
      used = 0;
    };
    // Appends the escaped text; its rest is lost when a replacement does not fit the empty buffer.
    auto put = [&](const char* text, size_t length) {
      size_t done = 0;
      while (done < length) {
        size_t written = 0;
        const size_t taken = html_escape_part(buffer + used, room - used, HtmlEscape::kJsChainString, text + done,
                                              length - done, &written);
        if (taken == 0) {
          if (used == 0) return;
          flush();
          continue;
        }
        used += written;
        done += taken;
      }
    };
    // The quotes and the joint of the string parts go as they stand.
    auto put_plain = [&](const char* text) {
      const size_t length = std::strlen(text);
      if (used + length + 1 > room) flush();
      std::memcpy(buffer + used, text, length);
      used += length;
    };
    put_plain("\"");
    int32_t count = 0;
    int32_t length = 0;
    for (const char* text = chain_ != nullptr ? chain_->tch_first(&length) : nullptr; text != nullptr;
         text = chain_->tch_next(&length)) {
      count += length;
      if (count > kChainJsPiece) {
        put_plain("\"\r\n+\r\n\"");
        count = 0;
      }
      put(text, static_cast<size_t>(length));
    }
    put_plain("\"");
    flush();
  }
  Brz_WriteToLogFile("<<< text_chain_OutputSream::write_like_JS_strings");
}
