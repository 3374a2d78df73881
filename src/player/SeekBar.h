#pragma once
// The seek bar: the position bar `PosTrack` and the slider `PosSlider` in front of it, the
// slider's drag and the click on the bar, and the slider's colour as the mouse moves.
//
// The two controls are children of the window, not of a box of their own: the slider travels
// past the bar's right end (its left edge is held between 120 and 4920, beyond the bar's end at
// 3735), and its place is measured from the window's edge. The window's parent-child tree owns
// them; the seek bar only refers to them. The window owns the seek bar and destroys it before
// its controls.
//
// The bar knows nothing of the transport: it reports a seek through its two signals and is
// told where the position puts the slider (PlaceSlider). Everything runs on the user-interface
// thread; the signals are emitted synchronously from the mouse handlers.
#include <QColor>
#include <QObject>
#include <cstdint>

class QFrame;
class QPushButton;
class QWidget;

namespace melvora {

class SeekBar : public QObject {
  Q_OBJECT
 public:
  // Makes PosTrack, then PosSlider on window, the slider in front.
  explicit SeekBar(QWidget& window);

  SeekBar(const SeekBar&) = delete;
  SeekBar& operator=(const SeekBar&) = delete;

  // The slider's left edge in layout units, from the window's client area's left edge.
  double SliderLeft() const { return sliderLeft_; }
  bool SliderDragging() const { return sliderDragging_; }
  int16_t DragStartX() const { return dragStartX_; }

  // Moves the slider's left edge to left (layout units), shown at the nearest pixel.
  void PlaceSlider(double left);
  // The slider's colour for mouse movement over the window's own background.
  void MouseOverWindow();

  QFrame& PosTrack() { return *posTrack_; }
  QPushButton& PosSlider() { return *posSlider_; }

 signals:
  // A mouse down on the slider or the bar, before the slider moves: the transport pauses (or
  // resumes when paused).
  void SeekStarted();
  // The slider was dropped, or the bar clicked, and its left edge now stands at sliderLeft,
  // within its bounds: the transport seeks there and plays.
  void SeekFinished(double sliderLeft);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSliderDown(double x);
  void OnSliderMove(double x);
  void OnSliderUp(double x);
  void OnTrackDown(double x);
  void ClampSliderLeft();
  void SliderColour(const QColor& colour);

  QFrame* posTrack_ = nullptr;       // owned by the window
  QPushButton* posSlider_ = nullptr;  // owned by the window
  double sliderLeft_;
  bool sliderDragging_ = false;
  int16_t dragStartX_ = 0;
};

}  // namespace melvora
