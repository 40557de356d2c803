// The framework's singly linked list with its built-in iterator.
#include "html/list_abs.h"

list_abs::~list_abs() {
  Node* node = head_;
  while (node != nullptr) {
    // The successor is read before the delete, since the node's memory is gone afterwards.
    Node* after = node->next;
    delete node;
    node = after;
  }
}

void list_abs::append(void* item) {
  Node* node = new Node{item, nullptr};
  // An append leaves next_ alone, so a walk must begin with first(); next() right after the first
  // append gives null.
  if (tail_ == nullptr) {
    head_ = node;
    current_ = node;
  } else {
    tail_->next = node;
  }
  tail_ = node;
}

void* list_abs::advance_from(Node* node) {
  while (node != nullptr && node->item == nullptr) node = node->next;
  // At the end current_ becomes null, so next() keeps giving null until first() starts over.
  current_ = node;
  next_ = node != nullptr ? node->next : nullptr;
  return node != nullptr ? node->item : nullptr;
}

void* list_abs::first() { return advance_from(head_); }

void* list_abs::next() {
  if (current_ == nullptr) return nullptr;
  return advance_from(next_);
}

bool list_abs::replace_current(void* item) {
  if (current_ == nullptr) return false;
  if (current_->item != nullptr) free_item(current_->item);
  current_->item = item;
  return true;
}

void list_abs::empty_node(Node* node) {
  if (node == nullptr || node->item == nullptr) return;
  free_item(node->item);
  node->item = nullptr;
}

void list_abs::reset() {
  head_ = nullptr;
  current_ = nullptr;
  next_ = nullptr;
  tail_ = nullptr;
}

void list_abs::clear() {
  Node* node = head_;
  // The members are emptied before the walk, so a free_item that looks at this list finds it
  // empty, not half deleted.
  reset();
  while (node != nullptr) {
    Node* after = node->next;
    if (node->item != nullptr) free_item(node->item);
    delete node;
    node = after;
  }
}

void list_abs::take_over(list_abs* other) {
  if (other == nullptr || other == this) return;
  clear();
  head_ = other->head_;
  current_ = other->current_;
  next_ = other->next_;
  tail_ = other->tail_;
  // Without this both lists would own the same nodes and delete them twice.
  other->reset();
}
