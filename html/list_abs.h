// list_abs: the framework's singly linked list of item pointers, with one built-in iterator and an
// item deleter chosen by each derived list.
#ifndef BRZ_HTML_LIST_ABS_H_
#define BRZ_HTML_LIST_ABS_H_

class list_abs {
 public:
  list_abs() = default;
  // Deletes the nodes left. REQUIRES: a derived list calls clear() in its own destructor (this one can
  // no longer reach free_item), so every item is freed.
  virtual ~list_abs();
  list_abs(const list_abs&) = delete;
  list_abs& operator=(const list_abs&) = delete;

  // Frees one item of this list.
  virtual void free_item(void* item) = 0;

  // Appends a node holding the item at the tail; the first node also becomes head and current.
  void append(void* item);
  // Moves the iterator to the head; gives the first non-empty item, null when there is none.
  void* first();
  // The next non-empty item after the current one, null at the end. The node returned becomes current
  // and the iterator keeps that node's successor as it is at this moment, so an item appended while
  // the iterator stands on the last node is not visited.
  void* next();
  // Frees the current node's item (free_item) and puts `item` in its place (null empties the node,
  // which iteration then skips). False when there is no current node.
  bool replace_current(void* item);
  // Deletes every node and frees every item; head, current, next and tail become null.
  void clear();
  // Clears this list, then takes over every node of `other` (head, iterator and tail); `other` is left
  // empty. REQUIRES: both lists free their items the same way.
  void take_over(list_abs* other);

 protected:
  struct Node {
    void* item;
    Node* next;
  };
  // The first node (null when empty), for walks that must not move the iterator.
  Node* head_node() const { return head_; }
  // Frees the node's item and leaves the node empty.
  void empty_node(Node* node);

 private:
  void reset();
  // The first non-empty node from `node` on; it becomes current.
  void* advance_from(Node* node);

  Node* head_ = nullptr;
  Node* current_ = nullptr;
  Node* next_ = nullptr;
  Node* tail_ = nullptr;
};

#endif  // BRZ_HTML_LIST_ABS_H_
