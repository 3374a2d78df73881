#pragma once
// clsSmooth: the moving average that steadies a level meter. It keeps the last Capacity values
// in a ring; SmoothGetMax returns their mean (not a maximum, whatever its name says: the meter
// shows the mean of the last few peaks).
//
// Contract: SmoothNew before use; SmoothGetMax only after at least one SmoothAdd. Single
// precision throughout, summed in index order, so a meter's value is the same on every machine.
// One owner, user-interface thread.
#include <cstdint>
#include <vector>

namespace melvora {

class clsSmooth {
 public:
  // Starts an empty window of size values (a size below 1 keeps no value at all).
  void SmoothNew(int32_t size);
  void SmoothAdd(float sample);
  float SmoothGetMax() const;

  int32_t Capacity() const { return Capacity_; }
  int32_t Count() const { return Count_; }
  int32_t WritePos() const { return WritePos_; }

 private:
  std::vector<float> Values;
  int32_t Capacity_ = 0;
  int32_t Count_ = 0;
  int32_t WritePos_ = 0;
};

}  // namespace melvora
