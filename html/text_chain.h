// Text chains: a part of a page rendered alone into memory (text_chainA; named by a pool block with
// text_chainB) and written back later, plain or as one JavaScript string (text_chain_OutputSream).
//
// In the chain's store: every text is a NUL-terminated item; every node a 12-byte item of three
// little-endian int32: position of its text, position of the next node (-1 last), text length.
#ifndef BRZ_HTML_TEXT_CHAIN_H_
#define BRZ_HTML_TEXT_CHAIN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "html/output_sream.h"

class ExDBSet;

// Longest text one node holds; longer texts are split in halves (on a UTF-8 character boundary).
inline constexpr int32_t kChainTextMax = 8192;
// Characters of a JavaScript string piece after which the next text starts a new piece.
inline constexpr int32_t kChainJsPiece = 2048;

// One node of a chain.
struct text_chain_node {
  int32_t text;
  int32_t next;
  int32_t length;
};

class text_chainA {
 public:
  // An empty chain; chain_id names it in log lines.
  explicit text_chainA(int32_t chain_id);

  // Appends the text (null counts as empty) as a new node; a text over kChainTextMax bytes is split at
  // half its length (moved back to the start of a UTF-8 character) and each half appended the same way.
  // The first node of a chain is logged. False (logged) when the store would pass 2 GiB.
  bool put_text(const char* text);
  // put_text of the `length` bytes at text. REQUIRES: no NUL among them.
  bool put_bytes(const char* text, size_t length);
  // put_text of a debug text: first the chain's last node is logged with the text as its label, or
  // for an empty chain the line "(<id>) <text>: text_chainA is EMPTY.".
  bool append(const char* text);
  // Starts an iteration; the first text and its length, null when the chain is empty.
  const char* tch_first(int32_t* length);
  // The next text and its length; null at the end. A text stays valid until the next text is put.
  const char* tch_next(int32_t* length);
  // Log line "(<id>) <label>: node.text = ..; node.next = ..; node.length = ..;".
  void log_node(const text_chain_node& node, const char* label) const;

  int32_t chain_id() const { return chain_id_; }
  int32_t total_length() const { return total_; }
  bool empty() const { return first_ == -1; }

 private:
  bool put_piece(const char* text, size_t length);
  bool read_node(int32_t position, text_chain_node* node) const;

  int32_t chain_id_;
  // The texts and nodes, one after another, at the positions the nodes give.
  std::string store_;
  int32_t first_ = -1;
  int32_t last_ = -1;
  int32_t total_ = 0;
  int32_t iterator_ = -1;
  uint8_t log_first_ = 0;
};

// A chain named by a block lent by a pool, given back when the chain dies: chains alive at one time
// have distinct ids in the log.
class text_chainB {
 public:
  // Takes a block of the pool and makes an empty chain whose id is the block index (-1 without one).
  explicit text_chainB(ExDBSet* pool);
  // Deletes the chain, clears the trace chain reference and gives the block back.
  ~text_chainB();
  text_chainB(const text_chainB&) = delete;
  text_chainB& operator=(const text_chainB&) = delete;

  text_chainA* chain() const { return chain_.get(); }
  int block_index() const { return index_; }

 private:
  ExDBSet* pool_;
  int index_;
  std::unique_ptr<text_chainA> chain_;
};

// The process-wide trace chain (the chain that trace lines go to); null when none.
text_chainA* trace_chain();
void set_trace_chain(text_chainA* chain);

// A sink that appends every text to a chain (the deferred id is ignored).
class text_chain_OutputSream : public OutputSream {
 public:
  // The chain is not owned.
  explicit text_chain_OutputSream(text_chainA* chain);
  ~text_chain_OutputSream() override;

  void write(const char* text, int32_t deferred_id) override;
  void write_bytes(const char* text, size_t length, int32_t deferred_id) override;
  // Writes every text of the chain in order as plain text into the stream. Logged on entry and exit.
  void write_Chain(OutputSream* stream);
  // Writes the chain as one JavaScript string expression: a double quote, every text escaped
  // (html_escape kJsChainString), a double quote; once the running count of text lengths passes
  // kChainJsPiece, the separator "\"\r\n+\r\n\"" goes before the text and the count restarts at 0.
  // Logged on entry and exit.
  void write_like_JS_strings(OutputSream* stream);

  text_chainA* chain() const { return chain_; }

 private:
  text_chainA* chain_;
  std::unique_ptr<char[]> escape_;
};

#endif  // BRZ_HTML_TEXT_CHAIN_H_
