#include "player/PlayerWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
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
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/media/media_control.h"
#include "player/HoverButton.h"
#include "player/Playlist.h"
#include "player/TimeText.h"

namespace melvora {
namespace {

// Outer size of the window in layout units.
constexpr int kOuterWidth = 5085;
constexpr int kOuterHeight = 7860;

// Seek slider: left edge at position 0, travel to the end of an entry, the bounds that hold it
// while the user moves it.
constexpr int kSliderStart = 120;
constexpr double kSliderTravel = 3240.0;
constexpr double kSliderMinLeft = 120.0;
constexpr double kSliderMaxLeft = 4920.0;

constexpr uint32_t kLengthReplySize = 128;

const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kSliderBlue(0, 0, 255);
const QColor kSliderOverWindow(255, 128, 255);
const QColor kSliderOverTrack(0, 255, 0);

// Mouse places arrive in pixels; the window's arithmetic is in layout units.
double UnitsX(const QMouseEvent* event) { return event->position().x() * 15.0; }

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

uint32_t PlatformChannel(const std::string& command, char* reply, uint32_t replyLength) {
  return platform::mciSendStringA(command.c_str(), reply, replyLength);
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

int PlayerWindow::Px(double units) {
  double px = RoundHalfEven(units / 15.0);
  // Keeps a wild slider place (a device reporting nonsense) from overflowing a pixel coordinate.
  return static_cast<int>(std::clamp(px, -1.0e6, 1.0e6));
}

PlayerWindow::PlayerWindow(QWidget* parent)
    : PlayerWindow(ExecutableFolder(), MediaChannel(&PlatformChannel), parent) {}

PlayerWindow::PlayerWindow(std::string programFolder, MediaChannel channel, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      programFolder_(std::move(programFolder)),
      channel_(channel ? std::move(channel) : MediaChannel(&PlatformChannel)) {
  BuildWindow();

  timer1_.setInterval(10);
  connect(&timer1_, &QTimer::timeout, this, &PlayerWindow::PositionTick);
  playNxt_.setInterval(1);
  connect(&playNxt_, &QTimer::timeout, this, &PlayerWindow::AdvanceTick);

  // A pair added to a list that was empty may let an ended entry's equal pair advance.
  connect(lstPlay_->model(), &QAbstractItemModel::rowsInserted, this, [this] { WakeAdvance(); });

  // Load: the default playlist, then the advance timer for the window's whole life.
  LoadPlaylist(DefaultPlaylistFile(), *lst_, *lstPlay_);
  PlayNxtEnabled(true);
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

  posTrack_ = new QFrame(this);
  posTrack_->setObjectName(QStringLiteral("PosTrack"));
  place(posTrack_, 120, 3120, 3615, 135);
  posTrack_->setAutoFillBackground(true);
  QPalette grey = posTrack_->palette();
  grey.setColor(QPalette::Window, QColor(64, 64, 64));
  posTrack_->setPalette(grey);
  posTrack_->setToolTip(QStringLiteral("Position Bar"));
  posTrack_->setMouseTracking(true);
  posTrack_->installEventFilter(this);

  posSlider_ = new QPushButton(this);
  posSlider_->setObjectName(QStringLiteral("PosSlider"));
  place(posSlider_, kSliderStart, 3120, 375, 195);
  posSlider_->setFlat(true);
  posSlider_->setAutoFillBackground(true);
  posSlider_->setFocusPolicy(Qt::NoFocus);
  posSlider_->setToolTip(QStringLiteral("Position Slider"));
  // Movement over the slider holds it in its bounds also when no button is down.
  posSlider_->setMouseTracking(true);
  posSlider_->installEventFilter(this);
  posSlider_->raise();
  SliderColour(kSliderBlue);

  MakeButton(this, "sobre", QStringLiteral("Sobre"), 3840, 3000, 1095, 375, false);
  connect(MakeButton(this, "retrocede", QStringLiteral("Retroceder"), 120, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { OnRetrocede(); });
  connect(MakeButton(this, "avanca", QStringLiteral("Avançar"), 1080, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { OnAvanca(); });
  connect(MakeButton(this, "tocar", QStringLiteral("Tocar"), 2040, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { PlayAction(0); });
  connect(MakeButton(this, "pausar", QStringLiteral("Pausar"), 3000, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { PlayAction(1); });
  connect(MakeButton(this, "parar", QStringLiteral("Parar"), 3960, 3480, 975, 855, true),
          &QPushButton::clicked, this, [this] { PlayAction(2); });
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

// ---- media channel ------------------------------------------------------------------------

uint32_t PlayerWindow::Send(const std::string& command, char* reply, uint32_t replyLength) {
  return channel_(command, reply, replyLength);
}

void PlayerWindow::RebuildOperand() {
  size_t first = currentPath_.find_first_not_of(' ');
  std::string trimmed;
  if (first != std::string::npos) {
    size_t last = currentPath_.find_last_not_of(' ');
    trimmed = currentPath_.substr(first, last - first + 1);
  }
  deviceOperand_ = "\"" + trimmed + "\"";
}

void PlayerWindow::EnableTimer1() {
  // Enabling a running timer leaves its rhythm alone.
  if (!timer1_.isActive() && !ended_) timer1_.start();
}

// ---- transport ----------------------------------------------------------------------------

void PlayerWindow::PlayAction(int16_t code) {
  switch (code) {
    case 0:
      if (paused_) {
        paused_ = false;
        Send("play " + deviceOperand_);
        EnableTimer1();
        return;
      }
      SetLbltxt(EntryText(*lst_, SelectedIndex()));
      currentPath_ = lbltxt_;
      Send("close " + deviceOperand_);
      RebuildOperand();
      Send("open " + deviceOperand_);
      Send("play " + deviceOperand_);
      EnableTimer1();
      return;
    case 1:
      if (paused_) {
        paused_ = false;
        Send("play " + deviceOperand_);
        return;
      }
      paused_ = true;
      RebuildOperand();
      Send("Stop " + deviceOperand_);
      positionSeconds_ = 0;
      lengthSeconds_ = 1;
      return;
    case 2:
      RebuildOperand();
      Send("close " + deviceOperand_);
      return;
    default:
      return;
  }
}

void PlayerWindow::OnAvanca() {
  positionSeconds_ = lengthSeconds_;
  WakeAdvance();
}

void PlayerWindow::OnRetrocede() {
  int index = SelectedIndex();
  if (index <= 0) return;
  SelectIndex(index - 1);
  PlayAction(0);
}

void PlayerWindow::OnListClick() { SetLbltxt(EntryText(*lst_, SelectedIndex())); }

void PlayerWindow::SetLbltxt(const std::string& text) {
  lbltxt_ = text;
  lbltxtField_->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void PlayerWindow::OnListDoubleClick() {
  OnListClick();
  PlayAction(0);
}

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
  PlayAction(2);
  SavePlaylist(DefaultPlaylistFile(), *lst_);
  ended_ = true;
  timer1_.stop();
  PlayNxtEnabled(false);
  Unload(scope_);
  Unload(recorder_);
  close();
}

void PlayerWindow::OrderlyEnd() {
  if (ended_) return;
  ended_ = true;
  timer1_.stop();
  PlayNxtEnabled(false);
  PlayAction(2);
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

// ---- position display and seek ------------------------------------------------------------

std::string PlayerWindow::GetPositionText() {
  RebuildOperand();
  Send("set " + deviceOperand_ + " time format milliseconds");
  Send("status " + deviceOperand_ + " position", positionReply_.data(),
       uint32_t(positionReply_.size()));
  double number = 0;
  double s = 0;
  if (ReadReplyNumber(positionReply_.data(), positionReply_.size(), number))
    s = RoundHalfEven(number / 1000.0);
  s = std::clamp(s, double(INT32_MIN), double(INT32_MAX));
  positionSeconds_ = static_cast<int32_t>(s);
  return ElapsedText(positionSeconds_);
}

std::string PlayerWindow::GetLengthText() {
  RebuildOperand();
  std::array<char, kLengthReplySize> reply{};
  Send("set " + deviceOperand_ + " time format ms", reply.data(), kLengthReplySize);
  Send("status " + deviceOperand_ + " length", reply.data(), kLengthReplySize);
  Send("set " + deviceOperand_ + " time format frames");
  int32_t ms = ReadLeadingDigits(reply.data(), reply.size());
  lengthSeconds_ = static_cast<int32_t>(RoundHalfEven(double(ms) / 1000.0));
  return melvora::FormatDuration(ms);
}

std::string PlayerWindow::FormatDuration(int32_t ms) { return melvora::FormatDuration(ms); }

bool PlayerWindow::IsPlaying() {
  Send("status " + deviceOperand_ + " mode", modeReply_.data(), uint32_t(modeReply_.size()));
  return std::strncmp(modeReply_.data(), "playing", 7) == 0;
}

void PlayerWindow::SeekTo(int64_t seconds) {
  RebuildOperand();
  const std::string target = std::to_string(seconds * 1000);
  Send("set " + deviceOperand_ + " time format milliseconds");
  if (IsPlaying())
    Send("play " + deviceOperand_ + " from " + target);
  else
    Send("seek " + deviceOperand_ + " to " + target);
}

void PlayerWindow::PositionTick() {
  const std::string elapsed = GetPositionText();
  const std::string total = GetLengthText();
  const QString text = QString::fromStdString(elapsed + " / " + total);
  if (elaspTime_->text() != text) elaspTime_->setText(text);  // changes once a second
  if (lengthSeconds_ != 0) {
    unitsPerSecond_ = static_cast<int16_t>(RoundHalfEven(kSliderTravel / lengthSeconds_));
    PlaceSlider(double(unitsPerSecond_) * double(positionSeconds_) + kSliderStart);
  }
  WakeAdvance();
}

bool PlayerWindow::AdvanceDue() const {
  return positionSeconds_ == lengthSeconds_ && positionSeconds_ > 0 && lstPlay_->count() >= 1;
}

void PlayerWindow::WakeAdvance() {
  if (playNxtEnabled_ && !ended_ && !playNxt_.isActive() && AdvanceDue()) playNxt_.start();
}

void PlayerWindow::PlayNxtEnabled(bool enabled) {
  playNxtEnabled_ = enabled;
  if (enabled) {
    // The first tick after the load comes as the free-running timer's would.
    if (!ended_) playNxt_.start();
  } else {
    playNxt_.stop();
  }
}

void PlayerWindow::AdvanceTick() {
  if (!AdvanceDue()) {
    playNxt_.stop();  // sleeps until a value it reads changes
    return;
  }
  PlayAction(2);
  int index = SelectedIndex();
  if (index == lstPlay_->count() - 1) {
    SelectIndex(0);
    PlayAction(0);
  } else {
    SelectIndex(index + 1);
  }
  PlayAction(0);
  // The two values still hold the ended entry's equal pair until the next position tick; this
  // timer runs ten times as often, so without this it would skip entry after entry. The pair
  // that the pause uses holds the advance off until the tick reads the new entry.
  positionSeconds_ = 0;
  lengthSeconds_ = 1;
  playNxt_.stop();
}

void PlayerWindow::PlaceSlider(double left) {
  sliderLeft_ = left;
  posSlider_->move(Px(left), posSlider_->y());
}

void PlayerWindow::ClampSliderLeft() {
  PlaceSlider(std::clamp(sliderLeft_, kSliderMinLeft, kSliderMaxLeft));
}

void PlayerWindow::OnSliderDown(double x) {
  sliderDragging_ = true;
  dragStartX_ = static_cast<int16_t>(std::clamp(RoundHalfEven(x), -32768.0, 32767.0));
  PlayAction(1);
}

void PlayerWindow::OnSliderMove(double x) {
  if (sliderDragging_) PlaceSlider(sliderLeft_ + x - dragStartX_);
  ClampSliderLeft();
}

void PlayerWindow::OnSliderUp(double x) {
  PlaceSlider(sliderLeft_ + x - dragStartX_);
  sliderDragging_ = false;
  ClampSliderLeft();
  if (unitsPerSecond_ != 0) SeekTo(static_cast<int64_t>(std::floor(sliderLeft_ / unitsPerSecond_)));
  PlayAction(0);
}

void PlayerWindow::OnTrackDown(double x) {
  PlayAction(1);
  PlaceSlider(x);
  ClampSliderLeft();
  if (unitsPerSecond_ != 0) SeekTo(static_cast<int64_t>(std::floor(sliderLeft_ / unitsPerSecond_)));
  PlayAction(0);
}

void PlayerWindow::SliderColour(const QColor& colour) {
  QPalette palette = posSlider_->palette();
  palette.setColor(QPalette::Button, colour);
  palette.setColor(QPalette::Window, colour);
  posSlider_->setPalette(palette);
}

// ---- events -------------------------------------------------------------------------------

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                     type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
  if (mouse) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (watched == posSlider_) {
      // A button takes a double-click's second press as a press of its own, so a double-click
      // on the slider is two drags.
      if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        OnSliderDown(UnitsX(m));
      else if (type == QEvent::MouseMove)
        OnSliderMove(UnitsX(m));
      else
        OnSliderUp(UnitsX(m));
    } else if (watched == posTrack_) {
      // The bar, like a picture, reports a double-click's second press as the double-click
      // alone: one mouse down.
      if (type == QEvent::MouseButtonPress)
        OnTrackDown(UnitsX(m));
      else if (type == QEvent::MouseMove)
        SliderColour(kSliderOverTrack);
    } else if (watched == image1_ && type != QEvent::MouseMove) {
      // The release that ends a double-click is no click of its own: a double-click plays once.
      const bool secondOfDouble = std::exchange(image1DoubleClicked_, false);
      if (type == QEvent::MouseButtonDblClick)
        image1DoubleClicked_ = true;
      else if (type == QEvent::MouseButtonRelease && !secondOfDouble &&
               m->button() == Qt::LeftButton && image1_->rect().contains(m->position().toPoint()))
        PlayAction(0);
    }
  } else if (watched == lstPlay_ && type == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    OnDeleteKey();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PlayerWindow::mouseMoveEvent(QMouseEvent* event) {
  // Only the window's own background, not a control on it.
  if (!childAt(event->position().toPoint())) SliderColour(kSliderOverWindow);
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
