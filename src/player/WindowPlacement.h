#pragma once
// Where a later window (recorder, oscilloscope, add-files) opens: beside the player, covering
// neither the player nor another open window of the program, when the screen's free area has
// room for it; otherwise cascaded down and right from the window opened last. Rectangles are
// outer (frame included), in screen pixels. Plain geometry: no window is asked anything.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace melvora {

// The top-left corner for a window of outer size outer. open holds the player's outer
// rectangle first, then those of the program's other open windows in the order they opened;
// screen is the free area of the player's screen. Of the free places, the one nearest the
// player's top-right corner wins (the player's right side first, then its left, then further
// out).
QPoint FreePlace(QSize outer, const std::vector<QRect>& open, const QRect& screen);

}  // namespace melvora
