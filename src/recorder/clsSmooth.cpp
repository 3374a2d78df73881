#include "recorder/clsSmooth.h"

#include <algorithm>

namespace melvora {

void clsSmooth::SmoothNew(int32_t size) {
  Capacity_ = std::max<int32_t>(0, size);
  Values.assign(static_cast<std::size_t>(Capacity_), 0.0f);
  WritePos_ = 0;
  Count_ = 0;
}

void clsSmooth::SmoothAdd(float sample) {
  if (Capacity_ < 1) return;  // nothing to keep the value in
  Values[static_cast<std::size_t>(WritePos_)] = sample;
  WritePos_ += 1;
  if (WritePos_ > Count_) Count_ += 1;
  if (WritePos_ >= Capacity_) WritePos_ %= Capacity_;
}

float clsSmooth::SmoothGetMax() const {
  // Without a stored value there is no mean; 0 keeps a meter empty instead of dividing by 0.
  if (Count_ < 1) return 0.0f;
  float sum = 0.0f;
  for (int32_t i = 0; i < Count_; ++i) sum += Values[static_cast<std::size_t>(i)];
  return sum / static_cast<float>(Count_);
}

}  // namespace melvora
