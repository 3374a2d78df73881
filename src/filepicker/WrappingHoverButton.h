#pragma once
// A HoverButton whose caption breaks into lines to fit the button, as the add-files window's
// long captions ("Adiciona o arquivo selecionado") need; a plain push button draws one line
// and cuts it off. text() stays the caption as given.
#include "ui/HoverButton.h"

namespace melvora {

class WrappingHoverButton : public HoverButton {
  Q_OBJECT
 public:
  using HoverButton::HoverButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace melvora
