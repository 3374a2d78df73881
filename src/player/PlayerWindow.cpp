#include "player/PlayerWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <cerrno>
#include <utility>

#include <unistd.h>

#include "platform/media/media_control.h"
#include "player/ListsHome.h"
#include "player/SeekBar.h"
#include "player/WindowPlacement.h"
#include "ui/LayoutUnits.h"
#include "ui/OuterSize.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

std::string ToBytes(const QString& text) {
  QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string ExecutableFolder() {
  QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath());
  return std::string(folder.constData(), size_t(folder.size()));
}

// Removes entry index of list; an index that names no entry removes nothing.
void RemoveEntry(EntryListView& list, int index) { list.Entries().Remove(index); }

}  // namespace

int PlayerWindow::Px(double units) { return melvora::Px(units); }

PlayerWindow::PlayerWindow(QWidget* parent) : PlayerWindow(ExecutableFolder(), nullptr, parent) {}

PlayerWindow::PlayerWindow(std::string programFolder, MediaChannel channel, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      programFolder_(std::move(programFolder)),
      listsFolder_(melvora::ListsFolder(programFolder_)),
      transport_(std::move(channel), *this) {
  BuildWindow();

  // The transport's outputs: the hidden path field, the time display, the slider's place.
  connect(&transport_, &TransportController::LbltxtChanged, lbltxtField_,
          [this](const std::string& text) {
            lbltxtField_->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
          });
  connect(&transport_, &TransportController::TimeTextChanged, elaspTime_, &QLabel::setText);
  connect(&transport_, &TransportController::SliderPlaced, seekBar_.get(), &SeekBar::PlaceSlider);
  // A seek pauses (or resumes) at the mouse down, then seeks to the slider's place and plays.
  connect(seekBar_.get(), &SeekBar::SeekStarted, &transport_, [this] { transport_.PlayAction(1); });
  connect(seekBar_.get(), &SeekBar::SeekFinished, &transport_, [this](double sliderLeft) {
    transport_.SeekToPlace(sliderLeft);
    transport_.PlayAction(0);
  });
  connect(&transport_, &TransportController::Opened, this, [this] { TellIfSoundless(); });
  // A pair added to a list that was empty may let an ended entry's equal pair advance.
  connect(lstPlay_->model(), &QAbstractItemModel::rowsInserted, &transport_,
          &TransportController::WakeAdvance);
  // Entries that cannot be opened: marked, stepped over, and a list where none opens is told.
  connect(&failures_, &EntryFailures::Failed, this, &PlayerWindow::MarkEntry);
  connect(&failures_, &EntryFailures::Played, this, &PlayerWindow::UnmarkEntry);
  connect(&failures_, &EntryFailures::RoundFailed, this, [this] {
    ShowNonModal(roundFailureBox_,
                 std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Melvora"),
                                               EntryFailures::RoundFailedText(), QMessageBox::Ok),
                 messageBoxHook_, ToFront::kYes);
  });
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(lstPlay_->model(), signal, &failures_, [this] { failures_.ListChanged(); });
  connect(lstPlay_->model(), &QAbstractItemModel::modelReset, &failures_,
          [this] { failures_.ListChanged(); });

  // Load: the default playlist, then the advance timer for the window's whole life. The first
  // start in the data folder begins with the list installed beside the program.
  std::string defaultList = DefaultPlaylistFile();
  if (listsFolder_ != programFolder_ && ::access(defaultList.c_str(), F_OK) != 0 && errno == ENOENT)
    defaultList = programFolder_ + "/musica.m3u";
  LoadPlaylist(defaultList, *lst_, *lstPlay_);
  transport_.PlayNxtEnabled(true);
}

PlayerWindow::~PlayerWindow() { End(false); }

// ---- playlist selection ------------------------------------------------------------------

void PlayerWindow::OnListClick() { transport_.lbltxt(EntryText(*lst_, SelectedIndex())); }

void PlayerWindow::OnListDoubleClick() {
  OnListClick();
  transport_.PlayAction(0);
}

int PlayerWindow::EntryCount() const { return lstPlay_->count(); }

std::string PlayerWindow::EntryPath(int index) const { return EntryText(*lst_, index); }

std::string PlayerWindow::EntryTitle(int index) const {
  return melvora::EntryTitle(*lstPlay_, index);
}

int PlayerWindow::SelectedIndex() const { return lstPlay_->SelectedRow(); }

void PlayerWindow::SelectIndex(int index) { lstPlay_->setCurrentRow(index); }

// ---- playlist operations ------------------------------------------------------------------

std::string PlayerWindow::DefaultPlaylistFile() const { return listsFolder_ + "/musica.m3u"; }

std::string PlayerWindow::NamedPlaylistFile(const std::string& name) const {
  return listsFolder_ + "/Playlists/" + name + ".m3u";
}

void PlayerWindow::SaveList(const std::string& path) {
  int error = 0;
  if (SavePlaylist(path, *lst_, &error)) return;
  ShowNonModal(saveFailureBox_,
               std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Melvora"),
                                             SaveFailureText(path, error), QMessageBox::Ok),
               messageBoxHook_, ToFront::kYes);
}

bool PlayerWindow::RefusedByItsList(int index) const {
  // Every local entry is a full path; one that is not is an address the list reader refused,
  // and its mark says why better than the media service's answer to it would.
  const std::string_view path = lst_->Entries().Text(index);
  return !path.empty() && path.front() != '/' && !lstPlay_->Entries().MarkOf(index).isEmpty();
}

void PlayerWindow::TellIfSoundless() {
  if (!platform::mediaLastOpenedSoundless()) {
    soundlessTold_ = false;
    return;
  }
  if (soundlessTold_) return;
  soundlessTold_ = true;
  ShowNonModal(soundlessBox_,
               std::make_unique<QMessageBox>(
                   QMessageBox::Warning, QStringLiteral("Melvora"),
                   QStringLiteral("Nenhuma saída de som está disponível (o servidor de som não "
                                  "responde): a faixa toca sem som."),
                   QMessageBox::Ok),
               messageBoxHook_, ToFront::kNo);
}

void PlayerWindow::MarkEntry(int index, const QString& reason) {
  if (RefusedByItsList(index)) return;
  lstPlay_->Entries().Mark(index, reason);
}

void PlayerWindow::UnmarkEntry(int index) {
  if (RefusedByItsList(index)) return;
  lstPlay_->Entries().Mark(index, QString());
}

void PlayerWindow::OnDeletar() {
  int index = SelectedIndex();
  if (index < 0) return;
  RemoveEntry(*lstPlay_, index);
  RemoveEntry(*lst_, index);
  SelectIndex(-1);
}

void PlayerWindow::OnDeleteKey() {
  int index = SelectedIndex();
  // Each removal is attempted on its own; an index that names no entry removes nothing.
  RemoveEntry(*lst_, index);
  RemoveEntry(*lstPlay_, index);
  SelectIndex(-1);
}

void PlayerWindow::OnLimpa() {
  lstPlay_->clear();
  lst_->clear();
}

void PlayerWindow::OnGravaLista() {
  const QString prompt = QStringLiteral("Entre com o nome de sua lista de áudio...");
  const QString title = QStringLiteral("MUSICA");
  QString name;
  if (inputBoxHook_) {
    name = inputBoxHook_(prompt, title).value_or(QString());
  } else {
    bool ok = false;
    name = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok) name.clear();
  }
  // The program was ended while the box was open (the orderly end closes the box as a
  // cancel): nothing was asked to be saved.
  if (ended_ || endRequested_) return;
  SaveList(NamedPlaylistFile(ToBytes(name)));
}

void PlayerWindow::Sair() {
  if (End(true)) close();
}

bool PlayerWindow::End(bool savePlaylist) {
  if (ended_) return false;
  ended_ = true;
  transport_.StopTicks();
  transport_.PlayAction(2);
  if (savePlaylist) SaveList(DefaultPlaylistFile());
  Unload(scope_);
  Unload(recorder_);
  // The add-files window goes too: a hand-over into the lists after the save would be lost,
  // and a lone add-files window would keep the program alive with no player behind it.
  Unload(addFiles_);
  // What the playing and the drops had to say goes with the window; only a failed save's
  // message outlives it.
  roundFailureBox_.reset();
  leftOutBox_.reset();
  return true;
}

void PlayerWindow::OnSobre() {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Sobre"),
                  QStringLiteral("Melvora %1\n\n"
                                 "Toca áudio e vídeo a partir de uma lista de reprodução, grava "
                                 "a entrada da placa de som em arquivos WAV, com efeitos ao vivo, "
                                 "e mostra um osciloscópio de dois canais.\n\n"
                                 "Escrito em C++ sobre Qt, libmpv, PulseAudio e FFmpeg.")
                      .arg(QStringLiteral(MELVORA_VERSION)),
                  QMessageBox::Ok, this);
  if (messageBoxHook_) {
    messageBoxHook_(box);
    return;
  }
  box.exec();
}

// ---- later windows ------------------------------------------------------------------------

void PlayerWindow::AddFilesFactory(WindowFactory factory, AddFilesMode mode) {
  addFilesFactory_ = std::move(factory);
  addFilesMode_ = std::move(mode);
}
void PlayerWindow::RecorderFactory(WindowFactory factory) { recorderFactory_ = std::move(factory); }
void PlayerWindow::ScopeFactory(WindowFactory factory) { scopeFactory_ = std::move(factory); }

bool PlayerWindow::LoadLater(std::unique_ptr<QWidget>& slot, const WindowFactory& factory) {
  if (!factory) return false;
  if (slot && slot->isVisible()) return true;
  // A window the user closed was unloaded by its own close; a fresh one is loaded.
  Unload(slot);
  slot = factory(*this);
  if (!slot) return false;
  PlaceLater(*slot);
  return true;
}

void PlayerWindow::PlaceLater(QWidget& window) {
  // Not yet framed: its frame is taken to be the player's.
  const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(),
                       frameGeometry().bottom() - geometry().bottom());
  std::vector<QRect> open{frameGeometry()};
  for (const std::unique_ptr<QWidget>* other : {&recorder_, &scope_, &addFiles_})
    if (*other && other->get() != &window && (*other)->isVisible()) open.push_back((*other)->frameGeometry());
  const QRect area = screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), QSize(1920, 1080));
  window.move(FreePlace(window.size().grownBy(frame), open, area));
}

void PlayerWindow::ShowLater(std::unique_ptr<QWidget>& slot, const WindowFactory& factory) {
  if (!LoadLater(slot, factory)) return;
  BringForward(*slot);
}

void PlayerWindow::ShowAddFiles(bool playlistMode) {
  if (!LoadLater(addFiles_, addFilesFactory_)) return;
  if (addFilesMode_) addFilesMode_(*addFiles_, playlistMode);
  BringForward(*addFiles_);
}

void PlayerWindow::BringForward(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

void PlayerWindow::Unload(std::unique_ptr<QWidget>& slot) {
  if (!slot) return;
  // Its close event is the window's unload; one the user closed already had it.
  if (slot->isVisible()) slot->close();
  slot.reset();
}

// ---- events -------------------------------------------------------------------------------

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == image1_ && (type == QEvent::MouseButtonPress ||
                             type == QEvent::MouseButtonDblClick ||
                             type == QEvent::MouseButtonRelease)) {
    // The release that ends a double-click is no click of its own: a double-click plays once.
    auto* m = static_cast<QMouseEvent*>(event);
    const bool secondOfDouble = std::exchange(image1DoubleClicked_, false);
    if (type == QEvent::MouseButtonDblClick)
      image1DoubleClicked_ = true;
    else if (type == QEvent::MouseButtonRelease && !secondOfDouble &&
             m->button() == Qt::LeftButton && image1_->rect().contains(m->position().toPoint()))
      transport_.PlayAction(0);
  } else if (PlaylistEvent(watched, event)) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PlayerWindow::mouseMoveEvent(QMouseEvent* event) {
  // Only the window's own background, not a control on it.
  if (!childAt(event->position().toPoint())) seekBar_->MouseOverWindow();
  QWidget::mouseMoveEvent(event);
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
  // The window manager's close (which some give whatever the window asks for), a logout and a
  // termination signal all end the program as "Sair" does; only a crash loses the playlist.
  End(true);
  event->accept();
}

void PlayerWindow::FitOuterSize() {
  FixOuterSize(*this, QSize(Px(kOuterWidth), Px(kOuterHeight)));
}

void PlayerWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitOuterSize();
}

void PlayerWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize();
  CentreOnScreen(*this);
}

}  // namespace melvora
