#pragma once
// clsDraw: the recorder's amplitude trace and 22-bar spectrum, drawn on picture boxes.
//
// The pictures are a few dozen pixels large, so every rounding shows: each value is formed in
// the precision its comment names, rounded half to even, and the pictures come out pixel for
// pixel the same on every machine.
//
// Contract: one owner (the recorder window), user-interface thread. BarLevels carries over
// from call to call and from one recording to the next; the transform is made by the first
// spectrum drawn and kept. After that first spectrum nothing is allocated (the copies kept of
// the last block drawn grow only with the block).
//
// The window draws every 25 ms and a block lasts 58 ms or more, so most calls see the block
// of the call before: the trace is then left as it stands when the picture still shows it,
// and the spectrum's bins are taken from the last transform; bars that would be drawn where
// they already stand are left standing. The pictures come out the same.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/clsFourier.h"
#include "platform/drawing/picture_box.h"
#include "platform/drawing/picture_surface.h"

namespace melvora {

class clsDraw {
 public:
  static constexpr int kBars = 22;
  static constexpr int kFftPoints = 1024;

  // Solid fill of lngLeft..lngRight-1 x lngTop..lngBottom-1 in lngColor.
  static void DrawRect(PictureSurface& hdc, int32_t lngLeft, int32_t lngTop, int32_t lngRight,
                int32_t lngBottom, int32_t lngColor);
  // The block as a box-filtered trace across the picture, positive means below the middle.
  // A block too short for the picture's columns draws its missing columns at the middle.
  void DrawAmplitudes(const std::vector<int16_t>& data, PictureBox& picVis);
  // The spectrum of the block's first 1024 samples as 22 bars that rise at once and fall by
  // 0.07 per call. A block of fewer than 1024 samples leaves the picture untouched.
  void DrawFrequencies(const std::vector<int16_t>& intSamples, PictureBox& picbox);

  const std::array<double, kBars>& BarLevels() const { return BarLevels_; }
  void BarLevel(int j, double value) { BarLevels_.at(static_cast<std::size_t>(j)) = value; }
  const clsFourier* FFT() const { return clsFFT.get(); }

  // (1 - cos(n * 2pi / size)) / 2 with n and 2pi in single precision, the division and the
  // cosine in double, the result stored in single precision.
  static float WindowWeight(float n, float size);

 private:
  std::array<double, kBars> BarLevels_{};
  std::unique_ptr<clsFourier> clsFFT;
  std::array<float, kFftPoints / 2 + 1> bins_{};  // s(i) of the current spectrum
  // The samples of the last transform, while bins_ holds its result.
  std::array<int16_t, kFftPoints> binsOf_{};
  bool binsValid_ = false;
  // The last trace: its block, the picture it went on and that picture's change count and
  // scale just after it.
  std::vector<int16_t> tracedBlock_;
  const PictureSurface* tracedOn_ = nullptr;
  uint64_t tracedChanges_ = 0;
  double tracedScaleWidth_ = 0.0;
  double tracedScaleHeight_ = 0.0;
  // The last bars drawn (their pixels: colour, top and bottom row), the picture they went on,
  // its change count just after and the back colour they were cleared with.
  struct Bar {
    int32_t colour = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    bool operator==(const Bar&) const = default;
  };
  std::array<Bar, kBars> barsDrawn_{};
  const PictureSurface* barsOn_ = nullptr;
  uint64_t barsChanges_ = 0;
  int32_t barsBack_ = 0;
};

}  // namespace melvora
