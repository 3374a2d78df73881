#pragma once
// A player window over the simulated media engine, with every command it sends recorded.
// The transport's timers are stopped: tests run the ticks themselves, so nothing depends on time.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "player/PlayerWindow.h"
#include "player/SeekBar.h"
#include "player/media_fixture.h"
#include "ui/HoverButton.h"

namespace melvora {

class PlayerFixture : public MediaFixture {
 protected:
  // Three entries: a, b, c, from a musica.m3u in the program folder.
  // Start again loads a new window (with another playlist) over the same engine.
  void SetUp() override {
    MediaFixture::SetUp();
    Start("/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
  }

  void TearDown() override {
    window_.reset();
    MediaFixture::TearDown();
  }

  void Start(const std::string* playlist) {
    window_.reset();
    if (playlist) WriteFile("musica.m3u", *playlist);
    window_ = std::make_unique<PlayerWindow>(Folder(), Channel());
    T().PlayNxtEnabled(false);
    Sent();
  }
  void Start(const std::string& playlist) { Start(&playlist); }

  // Double-clicks entry index of LstPlay as the user does.
  void DoubleClickEntry(int index) {
    EntryListView& list = W().LstPlay();
    W().show();
    list.doItemsLayout();
    const QPoint on = list.visualRect(list.model()->index(index, 0)).center();
    // A user's double-click: a first click, then the second press that the system reports as
    // a double-click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, on);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, on);
  }

  std::string Folder() const { return dir_.path().toStdString(); }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Folder() + "/" + name, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Folder() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  PlayerWindow& W() { return *window_; }
  TransportController& T() { return window_->Transport(); }
  SeekBar& Bar() { return window_->PositionBar(); }
  template <class Control = QWidget>
  Control* Child(const char* name) {
    Control* child = window_->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Click(const char* button) {
    HoverButton* b = Child<HoverButton>(button);
    if (b) b->click();
  }
  // Plays entry index from the start, as a double-click in the list does, and forgets the
  // commands that took.
  void PlayEntry(int index) {
    W().SelectIndex(index);
    T().PlayAction(0);
    Sent();
  }
  // One position tick, forgetting its queries.
  void Tick() {
    T().PositionTick();
    Sent();
  }
  QString Elapsed() { return Child<QLabel>("ElaspTime")->text(); }

  // Sends a mouse event to a control with x in pixels from its left edge.
  // A move is sent with the left button held.
  static void Mouse(QWidget* target, QEvent::Type type, double x) {
    const QPointF local(x, 5);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }

  QTemporaryDir dir_;
  std::unique_ptr<PlayerWindow> window_;
};

}  // namespace melvora
