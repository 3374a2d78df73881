// The player window's keyboard and drop handling: the playlist's keys, files dropped on it, and
// the Tab order of the buttons.
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include "player/PlayerWindow.h"
#include "ui/DroppedFiles.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

// The local files a drag carries, as the file system's bytes; remote addresses are left out,
// since the media service plays local files only.
std::vector<std::string> LocalPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QByteArray bytes = QFile::encodeName(url.toLocalFile());
    if (!bytes.isEmpty()) paths.emplace_back(bytes.constData(), size_t(bytes.size()));
  }
  return paths;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

int PlayerWindow::AddPaths(const std::vector<std::string>& paths) {
  const PlaylistEntries entries = DroppedEntries(paths);
  for (size_t i = 0; i < entries.paths.size(); ++i) {
    lst_->Entries().Stage(entries.paths[i]);
    lstPlay_->Entries().Stage(entries.names[i], entries.titles[i],
                              QString::fromStdString(entries.refusals[i]));
  }
  lst_->Entries().Commit();
  lstPlay_->Entries().Commit();
  const QString leftOut = LeftOutText(entries);
  if (!leftOut.isEmpty())
    ShowNonModal(leftOutBox_,
                 std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Melvora"),
                                               leftOut, QMessageBox::Ok),
                 messageBoxHook_, ToFront::kYes);
  return int(entries.paths.size());
}

bool PlayerWindow::PlaylistEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == lstPlay_ && type == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
      OnDeleteKey();
      return true;
    }
    // Enter plays the selected entry as a double-click on it does; with nothing selected there
    // is no entry to play.
    if (IsEnter(key->key())) {
      if (SelectedIndex() >= 0) OnListDoubleClick();
      return true;
    }
    // Space is "Pausar": pauses, or resumes what was paused.
    if (key->key() == Qt::Key_Space) {
      transport_.PlayAction(1);
      return true;
    }
    return false;
  }
  if (watched != lstPlay_->viewport()) return false;
  if (type == QEvent::DragEnter || type == QEvent::DragMove) {
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (LocalPaths(drag->mimeData()).empty()) {
      drag->ignore();
    } else {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    }
    return true;
  }
  if (type == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<std::string> paths = LocalPaths(drop->mimeData());
    if (paths.empty()) {
      drop->ignore();
      return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    AddPaths(paths);
    return true;
  }
  return false;
}

void PlayerWindow::ChainTabOrder() {
  // Reading order of the window: the playlist, "Sobre" above the transport row, that row, the
  // "Lista de arquivos" row, the "Arquivos de áudio" row with "Gravar WAV" beside it, and the
  // "Osciloscópio" row with "Sair" beside it.
  static const char* const kOrder[] = {"LstPlay",       "sobre",       "retrocede", "avanca",
                                       "tocar",         "pausar",      "parar",     "limpa",
                                       "carrega_lista", "grava_lista", "carrega",   "deletar",
                                       "gravador",      "ligar_osc",   "desliga_osc", "Sair"};
  QWidget* previous = nullptr;
  for (const char* name : kOrder) {
    QWidget* control = findChild<QWidget*>(QString::fromLatin1(name));
    if (!control) continue;
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

}  // namespace melvora
