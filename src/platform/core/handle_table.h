#pragma once
// The live handles of one platform service (windows, wave-in devices, mixers, conversion
// streams).
//
// Contract: any thread may call; the table's own mutex guards the map and the next handle, and
// is never held while an object is used or destroyed (find hands out a shared owner; remove
// hands the last one back to the caller, who destroys it outside the lock). Handles are never
// reused while the process runs, so a stale handle finds nothing instead of another object.
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace melvora::platform {

template <typename Handle, typename Object>
class HandleTable {
 public:
  // first: the first handle given out; step: the distance between handles, so handles of
  // different services do not look alike in logs.
  HandleTable(Handle first, Handle step) : next_(first), step_(step) {}

  // A new handle that no object holds yet (put() gives it one later).
  Handle reserve() {
    std::lock_guard lock(mutex_);
    const Handle h = next_;
    next_ += step_;
    return h;
  }

  void put(Handle h, std::shared_ptr<Object> object) {
    std::lock_guard lock(mutex_);
    objects_[h] = std::move(object);
  }

  Handle add(std::shared_ptr<Object> object) {
    const Handle h = reserve();
    put(h, std::move(object));
    return h;
  }

  // The object behind a handle, or null.
  std::shared_ptr<Object> find(Handle h) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : it->second;
  }

  // True while the handle names an object (no shared owner is handed out).
  bool contains(Handle h) const {
    std::lock_guard lock(mutex_);
    return objects_.count(h) != 0;
  }

  // Takes the handle out of the table; returns its object (null when the handle is unknown).
  std::shared_ptr<Object> remove(Handle h) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(h);
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<Object> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  // Takes every handle out of the table; returns them with their objects, in handle order.
  std::vector<std::pair<Handle, std::shared_ptr<Object>>> removeAll() {
    std::map<Handle, std::shared_ptr<Object>> taken;
    {
      std::lock_guard lock(mutex_);
      taken.swap(objects_);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
  }

 private:
  mutable std::mutex mutex_;
  std::map<Handle, std::shared_ptr<Object>> objects_;  // guarded by mutex_
  Handle next_;                                        // guarded by mutex_
  const Handle step_;
};

}  // namespace melvora::platform
