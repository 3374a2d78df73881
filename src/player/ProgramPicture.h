#pragma once
// The program's picture: shown in the player window's `Image1` and used, at smaller sizes, as
// the icon of every window. Drawn here rather than loaded, so it scales to any size crisply.
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace melvora {

// Draws the picture into the square (0, 0)-(size, size) of painter's device: the window's
// picture and the installed icons (src/app/icons.cpp) are this one drawing.
void DrawProgramPicture(QPainter& painter, double size);

// The picture at size × size pixels on a transparent background.
QPixmap ProgramPicture(int size);

// The picture at the sizes window managers and task bars ask for (16 to 128 pixels).
QIcon ProgramIcon();

}  // namespace melvora
