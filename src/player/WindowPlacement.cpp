#include "player/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace melvora {
namespace {

// The step of a cascade: about a title bar's height, so every title stays in sight.
constexpr int kCascade = 24;

}  // namespace

QPoint FreePlace(QSize outer, const std::vector<QRect>& open, const QRect& screen) {
  if (open.empty()) return screen.topLeft();
  const QRect& player = open.front();
  // Places that touch an edge of a window already open or of the screen: any free place can be
  // slid to one of these without covering more.
  std::vector<int> xs{screen.left(), screen.right() + 1 - outer.width()};
  std::vector<int> ys{screen.top(), screen.bottom() + 1 - outer.height()};
  for (const QRect& r : open) {
    xs.insert(xs.end(), {r.right() + 1, r.left() - outer.width(), r.left()});
    ys.insert(ys.end(), {r.top(), r.bottom() + 1, r.top() - outer.height(), r.bottom() + 1 - outer.height()});
  }
  const QPoint target(player.right() + 1, player.top());
  int64_t best = std::numeric_limits<int64_t>::max();
  QPoint place;
  for (int x : xs)
    for (int y : ys) {
      const QRect candidate(QPoint(x, y), outer);
      if (!screen.contains(candidate)) continue;
      if (std::any_of(open.begin(), open.end(), [&](const QRect& r) { return r.intersects(candidate); }))
        continue;
      const int64_t dx = x - target.x(), dy = y - target.y();
      const int64_t distance = dx * dx + dy * dy;
      if (distance < best) {
        best = distance;
        place = candidate.topLeft();
      }
    }
  if (best != std::numeric_limits<int64_t>::max()) return place;

  // No room: down and right from the window opened last, kept on the screen.
  QPoint cascade = open.back().topLeft() + QPoint(kCascade, kCascade);
  cascade.setX(std::clamp(cascade.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width())));
  cascade.setY(std::clamp(cascade.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height())));
  return cascade;
}

}  // namespace melvora
