#include "platform/drawing/picture_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace melvora {
namespace {

// Device coordinates are bounded so that every product in the line walk fits in 64 bits.
constexpr int64_t kCoordLimit = int64_t{1} << 27;

int64_t Bound(int64_t v) noexcept { return std::clamp(v, -kCoordLimit, kCoordLimit); }

// Rounds half to even (the default rounding mode) and bounds; callers filter NaN out.
int64_t RoundBound(double v) noexcept {
  if (std::isnan(v)) return -kCoordLimit;
  const double limit = static_cast<double>(kCoordLimit);
  return static_cast<int64_t>(std::nearbyint(std::clamp(v, -limit, limit)));
}

// Floor of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) noexcept {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Our colour (red low) to the image's 0xffRRGGBB.
QRgb ToRgb(int32_t colour) noexcept {
  const auto c = static_cast<uint32_t>(colour);
  return qRgb(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255),
              static_cast<int>((c >> 16) & 255));
}

}  // namespace

PictureSurface::PictureSurface(int pixelWidth, int pixelHeight) { Resize(pixelWidth, pixelHeight); }

void PictureSurface::Resize(int pixelWidth, int pixelHeight) {
  pixelWidth = std::max(pixelWidth, 0);
  pixelHeight = std::max(pixelHeight, 0);
  if (pixelWidth == PixelWidth() && pixelHeight == PixelHeight()) return;
  QImage next(pixelWidth, pixelHeight, QImage::Format_RGB32);
  next.fill(ToRgb(backColor_));
  const int w = std::min(pixelWidth, PixelWidth());
  const int h = std::min(pixelHeight, PixelHeight());
  for (int y = 0; y < h; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    std::copy(from, from + w, reinterpret_cast<QRgb*>(next.scanLine(y)));
  }
  image_ = std::move(next);
  width_ = pixelWidth;
  height_ = pixelHeight;
  Notify();
}

void PictureSurface::Scale(double left, double top, double width, double height) noexcept {
  if (width == 0.0 || height == 0.0 || !std::isfinite(width) || !std::isfinite(height) ||
      !std::isfinite(left) || !std::isfinite(top)) {
    return;
  }
  userScale_ = true;
  scaleLeft_ = left;
  scaleTop_ = top;
  scaleWidth_ = width;
  scaleHeight_ = height;
}

int64_t PictureSurface::PixelX(double x) const noexcept {
  if (!userScale_) return RoundBound(x);
  return RoundBound((x - scaleLeft_) * PixelWidth() / scaleWidth_);
}

int64_t PictureSurface::PixelY(double y) const noexcept {
  if (!userScale_) return RoundBound(y);
  return RoundBound((y - scaleTop_) * PixelHeight() / scaleHeight_);
}

void PictureSurface::Cls() {
  image_.fill(ToRgb(backColor_));
  currentX_ = 0.0;
  currentY_ = 0.0;
  Notify();
}

void PictureSurface::PSet(double x, double y) {
  if (!std::isnan(x) && !std::isnan(y)) Put(PixelX(x), PixelY(y), foreColor_);
  currentX_ = x;
  currentY_ = y;
  Notify();
}

void PictureSurface::Line(double x1, double y1, double x2, double y2) {
  if (!std::isnan(x1) && !std::isnan(y1) && !std::isnan(x2) && !std::isnan(y2)) {
    Segment(PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2), true, foreColor_);
  }
  currentX_ = x2;
  currentY_ = y2;
  Notify();
}

void PictureSurface::LineTo(int32_t x, int32_t y) {
  Segment(Bound(pen_.x), Bound(pen_.y), Bound(x), Bound(y), false, foreColor_);
  pen_ = {x, y};
  Notify();
}

void PictureSurface::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                              int32_t colour) {
  Fill(left, top, right, bottom, colour);
  Notify();
}

void PictureSurface::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right <= left || bottom <= top) return;
  if (fillColor_) Fill(left + 1, top + 1, right - 1, bottom - 1, *fillColor_);
  Fill(left, top, right, top + 1, foreColor_);
  Fill(left, bottom - 1, right, bottom, foreColor_);
  Fill(left, top, left + 1, bottom, foreColor_);
  Fill(right - 1, top, right, bottom, foreColor_);
  Notify();
}

int32_t PictureSurface::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return -1;
  const QRgb p = image_.pixel(x, y);
  return Rgb(qRed(p), qGreen(p), qBlue(p));
}

void PictureSurface::Segment(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool lastPoint,
                             int32_t colour) {
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  const int64_t n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) {
    if (lastPoint) Put(x1, y1, colour);
    return;
  }
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int64_t major0 = xMajor ? x1 : y1;
  const int64_t minor0 = xMajor ? y1 : x1;
  const int64_t dMinor = xMajor ? dy : dx;
  const int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int64_t size = xMajor ? PixelWidth() : PixelHeight();

  // Only the steps whose major coordinate lies on the surface: the walk is bounded by the
  // surface, not by the line's length.
  int64_t kFirst = 0;
  int64_t kLast = lastPoint ? n : n - 1;
  if (step > 0) {
    kFirst = std::max(kFirst, -major0);
    kLast = std::min(kLast, size - 1 - major0);
  } else {
    kFirst = std::max(kFirst, major0 - (size - 1));
    kLast = std::min(kLast, major0);
  }
  if (kFirst > kLast || image_.isNull()) return;
  // The pixels are written straight into the image's rows: a line of the oscilloscope's traces
  // or the recorder's meters is drawn tens of times a second, hundreds of lines each time.
  const QRgb rgb = ToRgb(colour);
  uchar* const bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  const auto width = static_cast<uint64_t>(PixelWidth());
  const auto height = static_cast<uint64_t>(PixelHeight());
  // minor(k) = minor0 + floor((2 k dMinor + n) / 2n), followed step by step: the numerator
  // grows by 2 dMinor, at most one 2n, so the quotient moves by at most one each step.
  const int64_t twoN = 2 * n;
  int64_t numerator = 2 * kFirst * dMinor + n;
  int64_t quotient = FloorDiv(numerator, twoN);
  int64_t remainder = numerator - quotient * twoN;  // 0 <= remainder < 2n
  for (int64_t k = kFirst; k <= kLast; ++k) {
    const int64_t major = major0 + step * k;
    const int64_t minor = minor0 + quotient;
    const int64_t x = xMajor ? major : minor;
    const int64_t y = xMajor ? minor : major;
    if (static_cast<uint64_t>(x) < width && static_cast<uint64_t>(y) < height)
      reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
    remainder += 2 * dMinor;
    if (remainder >= twoN) {
      remainder -= twoN;
      ++quotient;
    } else if (remainder < 0) {
      remainder += twoN;
      --quotient;
    }
  }
}

void PictureSurface::Fill(int64_t left, int64_t top, int64_t right, int64_t bottom,
                          int32_t colour) {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, PixelWidth());
  bottom = std::min<int64_t>(bottom, PixelHeight());
  if (right <= left || bottom <= top) return;
  const QRgb rgb = ToRgb(colour);
  for (int64_t y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
    std::fill(row + left, row + right, rgb);
  }
}

void PictureSurface::Put(int64_t x, int64_t y, int32_t colour) {
  if (x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return;
  reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)))[x] = ToRgb(colour);
}

}  // namespace melvora
