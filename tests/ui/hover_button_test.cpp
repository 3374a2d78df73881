// The hover-highlight button: colours while hovered, Click on a left-button click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include "ui/HoverButton.h"

namespace melvora {
namespace {

// Drives the button with made-up enter and leave events sent straight to the widget, so no real
// pointer is needed, and reads the effect from its palette. The resting colours are taken before
// Enter, because Leave must bring exactly those back.
void Enter(QWidget& w) {
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(&w, &enter);
}
// sendEvent delivers the event before it returns, so the palette can be checked right after the
// call.
void Leave(QWidget& w) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&w, &leave);
}

TEST(HoverButton, ShowsHoverColoursOnlyWhileTheMouseIsOver) {
  HoverButton button(QStringLiteral("Sair"));
  // Read from the button rather than written as constants, since the resting colours depend on the
  // style and palette in use.
  const QColor text = button.palette().color(QPalette::ButtonText);
  const QColor back = button.palette().color(QPalette::Button);
  button.HoverForeColor(QColor(255, 0, 0));
  button.HoverBackColor(QColor(255, 255, 0));
  EXPECT_EQ(button.palette().color(QPalette::ButtonText), text);  // not hovered yet

  Enter(button);
  EXPECT_TRUE(button.Hovered());
  EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(255, 0, 0));
  EXPECT_EQ(button.palette().color(QPalette::Button), QColor(255, 255, 0));

  Leave(button);
  EXPECT_FALSE(button.Hovered());
  EXPECT_EQ(button.palette().color(QPalette::ButtonText), text);
  EXPECT_EQ(button.palette().color(QPalette::Button), back);
}

TEST(HoverButton, WithoutHoverColoursHoveringChangesNothing) {
  HoverButton button(QStringLiteral("Sobre"));
  const QPalette before = button.palette();
  Enter(button);
  EXPECT_EQ(button.palette().color(QPalette::ButtonText), before.color(QPalette::ButtonText));
  EXPECT_EQ(button.palette().color(QPalette::Button), before.color(QPalette::Button));
}

TEST(HoverButton, ClickIsRaisedByTheLeftButtonOnly) {
  HoverButton button(QStringLiteral("Tocar"));
  // Gives the button a known size, so that the clicks at (10, 10) fall inside it.
  button.resize(60, 40);
  QSignalSpy clicks(&button, &QPushButton::clicked);
  QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks.count(), 0);
  // The spy keeps counting across both clicks: 0 after the right button, then 1 after the left.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
}  // namespace melvora
