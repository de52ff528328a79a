#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "board/move.h"

// A growable list of moves that keeps its first 256 entries inside the object, so that
// generating the moves of a node allocates nothing (no chess position has more than 218
// legal moves; the heap is there only for lists that outgrow that).
class MoveList {
 public:
  static constexpr std::size_t kInlineCapacity = 256;

  // The inline entries are left uninitialised: a list is filled before it is read, and
  // clearing 2 KB at every node would cost more than generating its moves.
  MoveList() {}
  MoveList(const MoveList& other) { *this = other; }
  MoveList& operator=(const MoveList& other) {
    if (this != &other) {
      size_ = 0;
      reserve(other.size_);
      std::copy(other.begin(), other.end(), data_);
      size_ = other.size_;
    }
    return *this;
  }
  ~MoveList() = default;

  void push_back(Move move) {
    if (size_ == capacity_) [[unlikely]]
      reserve(size_ + 1);
    data_[size_++] = move;
  }
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) Grow(capacity > 2 * capacity_ ? capacity : 2 * capacity_);
  }

  // For generators: room for n more moves written directly after the last one, which
  // set_end then takes into the list. Writing through a cursor lets a generator store a
  // candidate and keep it by advancing the cursor, without a branch per move.
  Move* append_space(std::size_t n) {
    reserve(size_ + n);
    return data_ + size_;
  }
  void set_end(const Move* end) { size_ = static_cast<std::size_t>(end - data_); }
  void clear() { size_ = 0; }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }

  Move& operator[](std::size_t i) { return data_[i]; }
  const Move& operator[](std::size_t i) const { return data_[i]; }
  Move& back() { return data_[size_ - 1]; }
  const Move& back() const { return data_[size_ - 1]; }
  Move* data() { return data_; }
  const Move* data() const { return data_; }
  Move* begin() { return data_; }
  Move* end() { return data_ + size_; }
  const Move* begin() const { return data_; }
  const Move* end() const { return data_ + size_; }

 private:
  void Grow(std::size_t capacity) {
    auto bigger = std::make_unique<Move[]>(capacity);
    std::copy(begin(), end(), bigger.get());
    heap_ = std::move(bigger);
    data_ = heap_.get();
    capacity_ = capacity;
  }

  std::size_t size_ = 0;
  std::size_t capacity_ = kInlineCapacity;
  Move* data_ = inline_;
  std::unique_ptr<Move[]> heap_;
  union {
    Move inline_[kInlineCapacity];
  };
};
