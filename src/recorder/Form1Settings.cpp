// The recorder window's way to the effects settings window: the hidden "Settings" button, the
// effects frame's context menu and the window's Ctrl+E all open it on the window's own effects
// processor, while a recording may go on.
#include <QAction>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "recorder/Form1.h"
#include "recorder/frmFXOpts.h"

namespace melvora {

void Form1::BuildSettingsAccess() {
  connect(cmdFXOpts_, &QPushButton::clicked, this, [this] { cmdFXOpts_Click(); });

  // One action for the menu entry and the shortcut; added to the window, so Ctrl+E works
  // wherever the focus is in it.
  fxSettings_ = new QAction(QStringLiteral("Ajustes dos efeitos..."), this);
  fxSettings_->setObjectName(QStringLiteral("actFXOpts"));
  fxSettings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  fxSettings_->setShortcutContext(Qt::WindowShortcut);
  connect(fxSettings_, &QAction::triggered, this, [this] { cmdFXOpts_Click(); });
  addAction(fxSettings_);

  fxMenu_ = new QMenu(this);
  fxMenu_->setObjectName(QStringLiteral("mnuFXOpts"));
  fxMenu_->addAction(fxSettings_);
  frmEffects_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Nothing else in the window shows the way to the settings: the frame's tooltip names both.
  frmEffects_->setToolTip(QStringLiteral("Clique com o botão direito para \"") +
                          fxSettings_->text() + QStringLiteral("\", ou tecle ") +
                          fxSettings_->shortcut().toString(QKeySequence::NativeText));
  // The menu pops up and returns at once; its entry runs the handler from the event loop.
  connect(frmEffects_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { fxMenu_->popup(frmEffects_->mapToGlobal(at)); });
}

void Form1::cmdFXOpts_Click() {
  if (!session_ || settings_ != nullptr) return;
  // The settings window runs its own event loop until it closes; meanwhile the capture goes
  // on, and the program may even end, unloading and destroying this window. The unload
  // closes the settings window first; afterwards nothing here is touched.
  const QPointer<Form1> alive(this);
  frmFXOpts settings;
  settings_ = &settings;
  settings.ShowEx(session_->clsEffects(), this);
  if (!alive) return;
  settings_ = nullptr;
}

}  // namespace melvora
