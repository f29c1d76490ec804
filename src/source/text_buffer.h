#pragma once
// A growable byte buffer whose new room is left as it is, not zero-filled: a text read into
// it is written once, by the read. A large file can instead be mapped into it (see note
// [mapped text]).

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace lexgen {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  TextBuffer(TextBuffer&& other) noexcept { Swap(other); }
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    TextBuffer(std::move(other)).Swap(*this);
    return *this;
  }
  ~TextBuffer() { Free(); }

  /// Never null, as for a std::string: the C functions that take it must not get null even
  /// for no bytes.
  char* data() { return data_ != nullptr ? data_ : none_; }
  const char* data() const { return data_ != nullptr ? data_ : none_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  char back() const { return data_[size_ - 1]; }
  std::string_view View() const { return {data(), size_}; }

  /// Holds no bytes; a mapped file is let go (its room is no room for another text).
  void clear() {
    if (mapped_ != 0) TextBuffer().Swap(*this);
    size_ = 0;
  }
  /// Makes room for `capacity` bytes in all; the bytes held stay.
  void reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    char* bigger = Allocate(capacity);
    if (size_ > 0) std::memcpy(bigger, data_, size_);
    Free();
    data_ = bigger;
    capacity_ = capacity;
  }
  /// Holds the `size` bytes of the regular file open as `fd`, of that size, mapped privately
  /// (see note [mapped text]), with room for `extra` bytes after them. False when the system
  /// does not map it; the buffer is then empty.
  bool MapFile(int fd, size_t size, size_t extra) {
    clear();
    if (size == 0) return false;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t length = (size + extra + page - 1) / page * page;
    // The room after the file's last page is anonymous: a file's mapping has no bytes after
    // the page that holds its end.
    void* room = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return false;
    if (mmap(room, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
      munmap(room, length);
      return false;
    }
    Free();
    data_ = static_cast<char*>(room);
    size_ = size;
    capacity_ = size + extra;
    mapped_ = length;
    return true;
  }
  /// Whether the bytes are a mapped file's.
  bool Mapped() const { return mapped_ != 0; }
  /// Sets the size; bytes that this adds are not initialised.
  void ResizeUninitialised(size_t size) {
    if (size > capacity_) reserve(std::max(size, capacity_ * 2));
    size_ = size;
  }
  void resize(size_t size) {
    const size_t old = size_;
    ResizeUninitialised(size);
    if (size > old) std::memset(data_ + old, 0, size - old);
  }
  void push_back(char ch) {
    if (size_ == capacity_) reserve(capacity_ < 16 ? 16 : capacity_ * 2);
    data_[size_++] = ch;
  }
  void append(std::string_view text) {
    const size_t at = size_;
    ResizeUninitialised(size_ + text.size());
    if (!text.empty()) std::memcpy(data_ + at, text.data(), text.size());
  }

 private:
  // Large buffers are advised for huge pages: far fewer page faults when the text is read
  // into them. The advice covers the whole pages inside the block as malloc gives it; a block
  // aligned to huge pages and advised whole took several times longer to fill on a machine
  // measured (every huge page zeroed in full before the text is read into it).
  static constexpr size_t kHugePage = size_t{1} << 21;
  static constexpr size_t kPage = 4096;
  static char* Allocate(size_t capacity) {
    void* p = std::malloc(capacity);
    if (p == nullptr) throw std::bad_alloc();
    if (capacity >= kHugePage) {
      const auto start = reinterpret_cast<uintptr_t>(p);
      const uintptr_t first = (start + kPage - 1) & ~uintptr_t{kPage - 1};
      const uintptr_t last = (start + capacity) & ~uintptr_t{kPage - 1};
      if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
      }
    }
    return static_cast<char*>(p);
  }
  void Swap(TextBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(mapped_, other.mapped_);
  }
  void Free() {
    if (mapped_ != 0) {
      munmap(data_, mapped_);
      mapped_ = 0;
    } else {
      std::free(data_);
    }
    data_ = nullptr;
  }

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t mapped_ = 0;   // the length of the mapping that holds the bytes, or 0: from malloc
  char none_[1] = {0};  // what data() gives before anything is held
};

}  // namespace lexgen
