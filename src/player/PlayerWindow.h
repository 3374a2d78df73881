#pragma once
// The startup window: playlist, transport, time display and seek bar.
#include <QWidget>

namespace melvora {

class PlayerWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlayerWindow(QWidget* parent = nullptr);
};

}  // namespace melvora
