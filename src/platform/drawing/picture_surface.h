#pragma once
// A picture surface: the drawable image of a picture box, and the drawing calls the windows
// make on it (clear, pen colour, lines, points, solid fills, rectangle outlines).
//
// Two families of calls, kept apart because their callers need different rules:
//
// - Device calls (MoveTo, LineTo, FillRect, Rectangle) take whole pixels from the top left
//   corner, whatever scale is set, and move the device pen. LineTo draws from the pen to the
//   end point EXCLUDING the end point itself, so a polyline of LineTo calls draws every joint
//   once. FillRect and Rectangle cover left..right-1 and top..bottom-1 (right and bottom
//   exclusive); an empty or inverted rectangle draws nothing.
// - Picture calls (Cls, PSet, Line) take coordinates in the surface's scale (pixels unless
//   Scale sets a user coordinate system) and move the current point CurrentX/CurrentY. Line
//   draws BOTH end points. A scale coordinate becomes the pixel
//   round((x - ScaleLeft) * PixelWidth / ScaleWidth), rounding halves to the even neighbour.
//
// Every line is drawn without antialiasing by one rule, so its pixels are fully determined by
// its two pixel end points: with n = max(|dx|, |dy|) steps, step k (0 to n) sets the pixel that
// lies k along the major axis and round(k * dMinor / n) along the minor one, a half rounding
// toward the larger coordinate; the same pixels in either direction. A line whose end points
// coincide is that one pixel (Line) or nothing (LineTo); a NaN coordinate draws nothing. Pixels outside the surface are skipped; coordinates beyond +-2^27 pixels
// are clamped to that bound, as device coordinates are on other systems.
//
// Colours are 32-bit values red + 256 * green + 65536 * blue (red in the low byte); the high
// byte is ignored, so a caller that means a system colour resolves it first.
//
// Threading: the user-interface thread only. The surface owns its image; Changed (optional) is
// called after every call that changed pixels, so a widget showing the surface can schedule a
// repaint.
#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>

namespace melvora {

// Colour from its three components (each taken modulo 256).
constexpr int32_t Rgb(int red, int green, int blue) noexcept {
  return (red & 255) | ((green & 255) << 8) | ((blue & 255) << 16);
}

class PictureSurface {
 public:
  // An empty surface (0 x 0 pixels), white back colour, black pen, transparent fill.
  PictureSurface() = default;
  PictureSurface(int pixelWidth, int pixelHeight);

  int PixelWidth() const noexcept { return width_; }
  int PixelHeight() const noexcept { return height_; }
  // Keeps the drawing at the top left; new pixels take the back colour. Negative sizes give 0.
  void Resize(int pixelWidth, int pixelHeight);

  int32_t BackColor() const noexcept { return backColor_; }
  void BackColor(int32_t colour) noexcept { backColor_ = colour; }
  // The pen of lines, points and rectangle outlines.
  int32_t ForeColor() const noexcept { return foreColor_; }
  void ForeColor(int32_t colour) noexcept { foreColor_ = colour; }
  // The inside of Rectangle: none leaves it as it is, a colour fills it solid.
  std::optional<int32_t> FillColor() const noexcept { return fillColor_; }
  void FillColor(std::optional<int32_t> colour) noexcept { fillColor_ = colour; }

  // Scale: by default one unit is one pixel and ScaleWidth/ScaleHeight follow the pixel size.
  // Scale(...) sets a user coordinate system that keeps its extent across resizes; a zero
  // width or height is refused (the call is ignored). ScaleToPixels goes back to pixels.
  void Scale(double left, double top, double width, double height) noexcept;
  void ScaleToPixels() noexcept { userScale_ = false; }
  double ScaleLeft() const noexcept { return userScale_ ? scaleLeft_ : 0.0; }
  double ScaleTop() const noexcept { return userScale_ ? scaleTop_ : 0.0; }
  double ScaleWidth() const noexcept { return userScale_ ? scaleWidth_ : PixelWidth(); }
  double ScaleHeight() const noexcept { return userScale_ ? scaleHeight_ : PixelHeight(); }
  // Scale coordinates to pixels (rule above).
  int64_t PixelX(double x) const noexcept;
  int64_t PixelY(double y) const noexcept;

  // Picture calls, in scale units.
  double CurrentX() const noexcept { return currentX_; }
  double CurrentY() const noexcept { return currentY_; }
  void CurrentX(double x) noexcept { currentX_ = x; }
  void CurrentY(double y) noexcept { currentY_ = y; }
  // Fills the whole surface with the back colour; the current point goes to (0, 0).
  void Cls();
  // Sets one pixel in the pen colour; the current point moves there.
  void PSet(double x, double y);
  // From (x1, y1) to (x2, y2), both ends drawn, in the pen colour; the current point moves to
  // (x2, y2).
  void Line(double x1, double y1, double x2, double y2);
  // From the current point to (x2, y2), likewise.
  void Line(double x2, double y2) { Line(currentX_, currentY_, x2, y2); }

  // Device calls, in pixels.
  struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
  };
  Point PenPosition() const noexcept { return pen_; }
  void MoveTo(int32_t x, int32_t y) noexcept { pen_ = {x, y}; }
  // From the pen to (x, y), the end point not drawn, in the pen colour; the pen moves there.
  void LineTo(int32_t x, int32_t y);
  // Solid fill of left..right-1 x top..bottom-1 in the given colour.
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour);
  // Outline of left..right-1 x top..bottom-1 in the pen colour, inside filled with FillColor
  // when one is set.
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // Read-back: the colour at (x, y); -1 outside the surface.
  int32_t Pixel(int x, int y) const;
  const QImage& Image() const noexcept { return image_; }
  // How many calls have changed pixels so far (a resize counts): a drawer that finds the count
  // where its own last drawing left it knows the picture still shows that drawing.
  uint64_t Changes() const noexcept { return changes_; }

  std::function<void()> Changed;

 private:
  void Segment(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool lastPoint, int32_t colour);
  void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, int32_t colour);
  void Put(int64_t x, int64_t y, int32_t colour);
  void Notify() {
    ++changes_;
    if (Changed) Changed();
  }

  QImage image_;  // null while either side is 0
  int width_ = 0;
  int height_ = 0;
  int32_t backColor_ = Rgb(255, 255, 255);
  int32_t foreColor_ = Rgb(0, 0, 0);
  std::optional<int32_t> fillColor_;
  bool userScale_ = false;
  double scaleLeft_ = 0.0, scaleTop_ = 0.0, scaleWidth_ = 1.0, scaleHeight_ = 1.0;
  double currentX_ = 0.0, currentY_ = 0.0;
  Point pen_;
  uint64_t changes_ = 0;
};

}  // namespace melvora
