// A list that grows in blocks of its own: appending never moves what it holds, so a
// model of a million particles is not copied each time it outgrows its room, and
// holds no more than one block it does not use.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

template <class T> class ChunkedList {
  public:
    // Each block holds 1024 elements. Index i lives in block i>>10 at slot i&1023, so 2050 is
    // block 2, slot 2.
    static constexpr size_t kShift = 10;
    static constexpr size_t kBlock = size_t(1) << kShift;

    ChunkedList() = default;
    ChunkedList(const ChunkedList&) = delete;
    ChunkedList& operator=(const ChunkedList&) = delete;
    ChunkedList(ChunkedList&&) noexcept = default;
    ChunkedList& operator=(ChunkedList&&) noexcept = default;

    size_t size() const { return size_; }

    bool empty() const { return size_ == 0; }

    // There is no bounds check; `i` must be below size().
    T& operator[](size_t i) { return blocks_[i >> kShift][i & (kBlock - 1)]; }

    const T& operator[](size_t i) const { return blocks_[i >> kShift][i & (kBlock - 1)]; }

    T& back() { return (*this)[size_ - 1]; }

    const T& back() const { return (*this)[size_ - 1]; }

    void push_back(T value) {
        // A block is added only when every block is full. make_unique<T[]> value-initializes all
        // 1024 slots, so T must be default-constructible, and each pushed value is moved over its
        // slot.
        if ((size_ & (kBlock - 1)) == 0 && (size_ >> kShift) == blocks_.size())
            blocks_.push_back(std::make_unique<T[]>(kBlock));
        (*this)[size_++] = std::move(value);
    }

    template <class It> void append(It first, It last) {
        for (; first != last; ++first)
            push_back(std::move(*first));
    }

    // All blocks are freed, so references into the list no longer point to live elements.
    void clear() {
        blocks_.clear();
        size_ = 0;
    }

    // An iterator holds the list and an index. Since push_back never moves existing elements,
    // references and iterators obtained earlier still refer to the same elements after it.
    template <class List, class Item> class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iterator(List* list, size_t at) : list_(list), at_(at) {}

        Item& operator*() const { return (*list_)[at_]; }

        Item* operator->() const { return &(*list_)[at_]; }

        Iterator& operator++() {
            ++at_;
            return *this;
        }

        // Only the positions are compared.
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

      private:
        List* list_;
        size_t at_;
    };

    using iterator = Iterator<ChunkedList, T>;
    using const_iterator = Iterator<const ChunkedList, const T>;

    iterator begin() { return iterator(this, 0); }

    iterator end() { return iterator(this, size_); }

    const_iterator begin() const { return const_iterator(this, 0); }

    const_iterator end() const { return const_iterator(this, size_); }

  private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};
