#pragma once
// Owns one handle of a service (a file, a conversion stream) and closes it when it dies, so
// no path out of a function leaves a handle open. Moving hands the handle over; the source is
// left holding none.
//
// Close is the service's close call, answering true when it succeeded; None is the value that
// names no handle.
#include <utility>

namespace melvora::platform {

template <typename Handle, Handle None, bool (*Close)(Handle)>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, None)) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, None);
    }
    return *this;
  }
  ~UniqueHandle() { reset(); }

  Handle get() const { return h_; }
  // Closes the handle now; the result of the close is returned (true when none was open).
  bool reset() { return h_ == None || Close(std::exchange(h_, None)); }

 private:
  Handle h_ = None;
};

}  // namespace melvora::platform
