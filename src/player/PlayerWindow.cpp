#include "player/PlayerWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <utility>

#include "player/HoverButton.h"
#include "player/LayoutUnits.h"
#include "player/Playlist.h"
#include "player/SeekBar.h"

namespace melvora {
namespace {

// Outer size of the window in layout units.
constexpr int kOuterWidth = 5085;
constexpr int kOuterHeight = 7860;

const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

QFont NamedFont(const char* family, double points, bool bold) {
  QFont font(QString::fromLatin1(family));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

std::string ToBytes(const QString& text) {
  QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string ExecutableFolder() {
  QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath());
  return std::string(folder.constData(), size_t(folder.size()));
}

// Removes entry index of list; an index that names no entry removes nothing.
void RemoveEntry(QListWidget& list, int index) {
  if (index < 0 || index >= list.count()) return;
  std::unique_ptr<QListWidgetItem> item(list.takeItem(index));  // takeItem hands it back to us
}

// The program picture: a note on a round blue field.
QPixmap ProgramPicture(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QRadialGradient field(size * 0.35, size * 0.35, size * 0.7);
  field.setColorAt(0, QColor(120, 160, 255));
  field.setColorAt(1, QColor(0, 0, 160));
  painter.setBrush(field);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  painter.setPen(Qt::white);
  QFont note = painter.font();
  note.setPixelSize(size * 2 / 3);
  note.setBold(true);
  painter.setFont(note);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(0x266B)));
  return picture;
}

}  // namespace

int PlayerWindow::Px(double units) { return melvora::Px(units); }

PlayerWindow::PlayerWindow(QWidget* parent) : PlayerWindow(ExecutableFolder(), nullptr, parent) {}

PlayerWindow::PlayerWindow(std::string programFolder, MediaChannel channel, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      programFolder_(std::move(programFolder)),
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
  // A pair added to a list that was empty may let an ended entry's equal pair advance.
  connect(lstPlay_->model(), &QAbstractItemModel::rowsInserted, &transport_,
          &TransportController::WakeAdvance);

  // Load: the default playlist, then the advance timer for the window's whole life.
  LoadPlaylist(DefaultPlaylistFile(), *lst_, *lstPlay_);
  transport_.PlayNxtEnabled(true);
}

PlayerWindow::~PlayerWindow() { OrderlyEnd(); }

void PlayerWindow::BuildWindow() {
  setWindowTitle(QStringLiteral("Melvora"));
  setWindowIcon(QIcon(ProgramPicture(64)));
  setFixedSize(Px(kOuterWidth), Px(kOuterHeight));
  setMouseTracking(true);

  auto place = [](QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
  };

  image1_ = new QLabel(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  place(image1_, 240, 120, 720, 720);
  image1_->setPixmap(ProgramPicture(Px(720)));
  image1_->installEventFilter(this);

  auto* label1 = new QLabel(QStringLiteral("MELVORA"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  place(label1, 1200, 120, 3135, 615);
  label1->setFont(NamedFont("Times New Roman", 27.75, true));
  QPalette blue = label1->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label1->setPalette(blue);

  elaspTime_ = new QLabel(QStringLiteral("00:00"), this);
  elaspTime_->setObjectName(QStringLiteral("ElaspTime"));
  place(elaspTime_, 600, 840, 3615, 255);
  elaspTime_->setAlignment(Qt::AlignCenter);
  elaspTime_->setAutoFillBackground(false);
  elaspTime_->setFont(NamedFont("Courier New", 15.75, true));
  QPalette green = elaspTime_->palette();
  green.setColor(QPalette::WindowText, QColor(0, 128, 0));
  elaspTime_->setPalette(green);

  lstPlay_ = new QListWidget(this);
  lstPlay_->setObjectName(QStringLiteral("LstPlay"));
  place(lstPlay_, 120, 1320, 4815, 1590);
  lstPlay_->setSelectionMode(QAbstractItemView::SingleSelection);
  lstPlay_->installEventFilter(this);
  connect(lstPlay_, &QListWidget::itemClicked, this, [this] { OnListClick(); });
  connect(lstPlay_, &QListWidget::itemDoubleClicked, this, [this] { OnListDoubleClick(); });

  lst_ = new QListWidget(this);
  lst_->setObjectName(QStringLiteral("Lst"));
  lst_->hide();
  lbltxtField_ = new QLineEdit(this);
  lbltxtField_->setObjectName(QStringLiteral("lbltxt"));
  lbltxtField_->hide();

  // The bar and the slider, the slider in front.
  seekBar_ = std::make_unique<SeekBar>(*this);

  MakeButton(this, "sobre", QStringLiteral("Sobre"), 3840, 3000, 1095, 375, false);
  connect(MakeButton(this, "retrocede", QStringLiteral("Retroceder"), 120, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { transport_.Retroceder(); });
  connect(MakeButton(this, "avanca", QStringLiteral("Avançar"), 1080, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { transport_.Avancar(); });
  connect(MakeButton(this, "tocar", QStringLiteral("Tocar"), 2040, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { transport_.PlayAction(0); });
  connect(MakeButton(this, "pausar", QStringLiteral("Pausar"), 3000, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { transport_.PlayAction(1); });
  connect(MakeButton(this, "parar", QStringLiteral("Parar"), 3960, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { transport_.PlayAction(2); });
  connect(findChild<HoverButton*>(QStringLiteral("sobre")), &QPushButton::clicked, this,
          [this] { OnSobre(); });

  const QFont groupFont = NamedFont("MS Sans Serif", 8.25, true);
  auto group = [&](const char* name, const QString& caption, int top, int width) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    place(box, 120, top, width, 975);
    return box;
  };
  QGroupBox* frame1 = group("Frame1", QStringLiteral("Lista de arquivos"), 4440, 4815);
  frame1->setFont(groupFont);
  connect(MakeButton(frame1, "limpa", QStringLiteral("Limpa"), 120, 240, 1455, 615, true),
          &QPushButton::clicked, this, [this] { OnLimpa(); });
  connect(
      MakeButton(frame1, "carrega_lista", QStringLiteral("Carrega"), 1680, 240, 1455, 615, true),
      &QPushButton::clicked, this, [this] { ShowAddFiles(true); });
  connect(MakeButton(frame1, "grava_lista", QStringLiteral("Grava"), 3240, 240, 1455, 615, true),
          &QPushButton::clicked, this, [this] { OnGravaLista(); });

  QGroupBox* frame2 = group("Frame2", QStringLiteral("Arquivos de áudio"), 5400, 3015);
  frame2->setFont(groupFont);
  connect(MakeButton(frame2, "carrega", QStringLiteral("Carregar"), 120, 240, 1335, 615, true),
          &QPushButton::clicked, this, [this] { ShowAddFiles(false); });
  connect(MakeButton(frame2, "deletar", QStringLiteral("Deletar"), 1560, 240, 1335, 615, true),
          &QPushButton::clicked, this, [this] { OnDeletar(); });

  QGroupBox* frame3 = group("Frame3", QStringLiteral("Osciloscópio"), 6360, 3015);
  connect(MakeButton(frame3, "ligar_osc", QStringLiteral("Ligar"), 120, 240, 1335, 615, true),
          &QPushButton::clicked, this, [this] { ShowLater(scope_, scopeFactory_); });
  connect(MakeButton(frame3, "desliga_osc", QStringLiteral("Desligar"), 1560, 240, 1335, 615, true),
          &QPushButton::clicked, this, [this] { Unload(scope_); });

  connect(MakeButton(this, "gravador", QStringLiteral("Gravar WAV"), 3240, 5640, 1695, 615, false),
          &QPushButton::clicked, this, [this] { ShowLater(recorder_, recorderFactory_); });
  HoverButton* sair = MakeButton(this, "Sair", QStringLiteral("Sair"), 3240, 6480, 1695, 855, true);
  sair->setFont(NamedFont("Times New Roman", 20.25, true));
  sair->HoverBackColor(kYellow);
  connect(sair, &QPushButton::clicked, this, [this] { OnSair(); });
}

HoverButton* PlayerWindow::MakeButton(QWidget* parent, const char* name, const QString& caption,
                                      int left, int top, int width, int height,
                                      bool redWhenHovered) {
  auto* button = new HoverButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(Px(left), Px(top), Px(width), Px(height));
  button->setFont(NamedFont("Times New Roman", 9, true));
  if (redWhenHovered) button->HoverForeColor(kRed);
  return button;
}

// ---- playlist selection ------------------------------------------------------------------

void PlayerWindow::OnListClick() { transport_.lbltxt(EntryText(*lst_, SelectedIndex())); }

void PlayerWindow::OnListDoubleClick() {
  OnListClick();
  transport_.PlayAction(0);
}

int PlayerWindow::EntryCount() const { return lstPlay_->count(); }

std::string PlayerWindow::EntryPath(int index) const { return EntryText(*lst_, index); }

int PlayerWindow::SelectedIndex() const {
  const QList<QListWidgetItem*> selected = lstPlay_->selectedItems();
  return selected.isEmpty() ? -1 : lstPlay_->row(selected.front());
}

void PlayerWindow::SelectIndex(int index) {
  if (index < 0 || index >= lstPlay_->count()) {
    lstPlay_->clearSelection();
    lstPlay_->setCurrentRow(-1);
    return;
  }
  lstPlay_->setCurrentRow(index);
}

// ---- playlist operations ------------------------------------------------------------------

std::string PlayerWindow::DefaultPlaylistFile() const { return programFolder_ + "/musica.m3u"; }

std::string PlayerWindow::NamedPlaylistFile(const std::string& name) const {
  return programFolder_ + "/Playlists/" + name + ".m3u";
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
  SavePlaylist(NamedPlaylistFile(ToBytes(name)), *lst_);
}

void PlayerWindow::OnSair() {
  if (ended_) return;
  transport_.PlayAction(2);
  SavePlaylist(DefaultPlaylistFile(), *lst_);
  ended_ = true;
  transport_.StopTicks();
  Unload(scope_);
  Unload(recorder_);
  close();
}

void PlayerWindow::OrderlyEnd() {
  if (ended_) return;
  ended_ = true;
  transport_.StopTicks();
  transport_.PlayAction(2);
  Unload(scope_);
  Unload(recorder_);
  // Only "Sair" leaves the add-files window open; any other end takes it along, so the program
  // ends instead of living on behind a lone add-files window.
  Unload(addFiles_);
}

void PlayerWindow::OnSobre() {
  const QString title = QStringLiteral("Sobre");
  const QString text = QStringLiteral(
      "Melvora\n\nTocador de áudio e vídeo com lista de reprodução, gravador de WAV com "
      "efeitos e osciloscópio.\n\nFeito com Qt, libmpv, PulseAudio e FFmpeg.");
  if (messageBoxHook_) {
    messageBoxHook_(title, text);
    return;
  }
  QMessageBox::information(this, title, text, QMessageBox::Ok);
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
  slot->move(frameGeometry().topRight() + QPoint(1, 0));
  return true;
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
  } else if (watched == lstPlay_ && type == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    OnDeleteKey();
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
  OrderlyEnd();
  event->accept();
}

void PlayerWindow::FitOuterSize() {
  // The outer size counts the frame, known only once the window manager has framed the window.
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize client(Px(kOuterWidth) - frame.width(), Px(kOuterHeight) - frame.height());
  if (client != size()) setFixedSize(client);
}

void PlayerWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitOuterSize();
}

void PlayerWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize();
  if (QScreen* screen = this->screen()) {
    QRect outer = frameGeometry();
    outer.moveCenter(screen->availableGeometry().center());
    move(outer.topLeft());
  }
}

}  // namespace melvora
