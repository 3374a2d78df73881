// The player window's controls: their places, captions, fonts and colours, and which handler
// each button runs. Places and sizes are layout units (see ui/LayoutUnits.h), inside the
// window or inside the group that holds the control.
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "player/PlayerWindow.h"
#include "player/ProgramPicture.h"
#include "player/SeekBar.h"
#include "ui/CaptionFrame.h"
#include "ui/Fonts.h"
#include "ui/HoverButton.h"
#include "ui/LayoutUnits.h"

namespace melvora {
namespace {

// Red and yellow serve only as hover colours on the buttons; blue and green are the standing text
// colours of the title and the time display.
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);

// The typefaces the window was designed in.
const QString kTimes = QStringLiteral("Times New Roman");
const QString kCourier = QStringLiteral("Courier New");
const QString kSansSerif = QStringLiteral("MS Sans Serif");

// Each value is converted on its own, so places and sizes in multiples of 15 land on exact pixels:
// 3480 becomes 232 and 975 becomes 65. The result is relative to w's parent.
void Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Works on a copy of the palette and sets the WindowText role, which a QLabel draws its text with,
// for the active, inactive and disabled states alike; the other roles stay as they were.
void TextColour(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, colour);
  w->setPalette(palette);
}

}  // namespace

// Runs once, at the start of the constructor's body: the connections made after it need the list,
// the time display, the path field and the seek bar to exist. The child widgets belong to their Qt
// parents.
void PlayerWindow::BuildWindow() {
  setObjectName(QStringLiteral("PlayerWindow"));
  setWindowTitle(QStringLiteral("Melvora"));
  setWindowIcon(ProgramIcon());
  // This sets the client area; FitOuterSize later applies the same two numbers as the outer size,
  // whenever the window is shown or moved.
  setFixedSize(Px(kOuterWidth), Px(kOuterHeight));
  // Without tracking, mouseMoveEvent would run only while a button is held, and the seek bar would
  // not hear of a pointer merely passing over the background.
  setMouseTracking(true);
  // The forms runtime's own face, for what no control names a font for (the list's entries).
  setFont(DesignFont(kSansSerif, 8.25, false));

  image1_ = new QLabel(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  Place(image1_, 240, 120, 720, 720);
  image1_->setPixmap(ProgramPicture(Px(720)));
  // A QLabel has no click signal, so eventFilter makes one: a left release inside the picture
  // starts playing.
  image1_->installEventFilter(this);

  auto* label1 = new QLabel(QStringLiteral("MELVORA"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  Place(label1, 1200, 120, 3135, 615);
  label1->setFont(DesignFont(kTimes, 27.75, true));
  TextColour(label1, kBlue);

  elaspTime_ = new QLabel(QStringLiteral("00:00"), this);
  elaspTime_->setObjectName(QStringLiteral("ElaspTime"));
  Place(elaspTime_, 600, 840, 3615, 255);
  elaspTime_->setAlignment(Qt::AlignCenter);
  elaspTime_->setAutoFillBackground(false);
  elaspTime_->setFont(DesignFont(kCourier, 15.75, true));
  TextColour(elaspTime_, kGreen);

  lstPlay_ = new EntryListView(this);
  lstPlay_->setObjectName(QStringLiteral("LstPlay"));
  Place(lstPlay_, 120, 1320, 4815, 1590);
  // Keys go to the list and mouse or drag events to its viewport, so both carry the filter that
  // leads to PlaylistEvent.
  lstPlay_->installEventFilter(this);
  // Files and folders dropped from outside; drag events reach the list's viewport.
  lstPlay_->setAcceptDrops(true);
  lstPlay_->viewport()->setAcceptDrops(true);
  lstPlay_->viewport()->installEventFilter(this);
  // The model index the signal carries is dropped; the handlers ask SelectedIndex instead.
  connect(lstPlay_, &QAbstractItemView::clicked, this, [this] { OnListClick(); });
  connect(lstPlay_, &QAbstractItemView::doubleClicked, this, [this] { OnListDoubleClick(); });

  // Holds the paths, row for row with the titles in lstPlay_: a row selected there is looked up
  // here by the same index, so entries must be added and removed in both.
  lst_ = new EntryListView(this);
  lst_->setObjectName(QStringLiteral("Lst"));
  lst_->hide();
  lbltxtField_ = new QLineEdit(this);
  lbltxtField_->setObjectName(QStringLiteral("lbltxt"));
  lbltxtField_->hide();

  // The bar and the slider, the slider in front.
  seekBar_ = std::make_unique<SeekBar>(*this);

  // The groups. The first two captions are bold; the oscilloscope's keeps the runtime's face.
  auto group = [this](const char* name, const QString& caption, int top, int width, bool bold) {
    auto* frame = new CaptionFrame(caption, this);
    frame->setObjectName(QString::fromLatin1(name));
    Place(frame, 120, top, width, 975);
    frame->setFont(DesignFont(kSansSerif, 8.25, bold));
    return frame;
  };
  QWidget* frame1 = group("Frame1", QStringLiteral("Lista de arquivos"), 4440, 4815, true);
  QWidget* frame2 = group("Frame2", QStringLiteral("Arquivos de áudio"), 5400, 3015, true);
  QWidget* frame3 = group("Frame3", QStringLiteral("Osciloscópio"), 6360, 3015, false);

  // Places count from the parent's corner: "limpa" at 120, 240 in Frame1, itself at 120, 4440,
  // stands at 240, 4680 in the window, pixel 16, 312. The window factories are read at the click,
  // so they may be set after this runs.
  const struct {
    const char* name;
    const char* caption;  // UTF-8
    QWidget* parent;
    int left, top, width, height;
    bool redWhenHovered;
    std::function<void()> onClick;
  } buttons[] = {
      {"sobre", "Sobre", this, 3840, 3000, 1095, 375, false, [this] { OnSobre(); }},
      {"retrocede", "Retroceder", this, 120, 3480, 975, 855, true,
       [this] { transport_.Retroceder(); }},
      {"avanca", "Avançar", this, 1080, 3480, 975, 855, true, [this] { transport_.Avancar(); }},
      {"tocar", "Tocar", this, 2040, 3480, 975, 855, true, [this] { transport_.PlayAction(0); }},
      {"pausar", "Pausar", this, 3000, 3480, 975, 855, true, [this] { transport_.PlayAction(1); }},
      {"parar", "Parar", this, 3960, 3480, 975, 855, true, [this] { transport_.PlayAction(2); }},
      {"limpa", "Limpa", frame1, 120, 240, 1455, 615, true, [this] { OnLimpa(); }},
      {"carrega_lista", "Carrega", frame1, 1680, 240, 1455, 615, true,
       [this] { ShowAddFiles(true); }},
      {"grava_lista", "Grava", frame1, 3240, 240, 1455, 615, true, [this] { OnGravaLista(); }},
      {"carrega", "Carregar", frame2, 120, 240, 1335, 615, true, [this] { ShowAddFiles(false); }},
      {"deletar", "Deletar", frame2, 1560, 240, 1335, 615, true, [this] { OnDeletar(); }},
      {"ligar_osc", "Ligar", frame3, 120, 240, 1335, 615, true,
       [this] { ShowLater(scope_, scopeFactory_); }},
      {"desliga_osc", "Desligar", frame3, 1560, 240, 1335, 615, true, [this] { Unload(scope_); }},
      {"gravador", "Gravar WAV", this, 3240, 5640, 1695, 615, false,
       [this] { ShowLater(recorder_, recorderFactory_); }},
      {"Sair", "Sair", this, 3240, 6480, 1695, 855, true, [this] { Sair(); }},
  };
  for (const auto& b : buttons) {
    auto* button = new HoverButton(QString::fromUtf8(b.caption), b.parent);
    button->setObjectName(QString::fromLatin1(b.name));
    Place(button, b.left, b.top, b.width, b.height);
    button->setFont(DesignFont(kTimes, 9, true));
    if (b.redWhenHovered) button->HoverForeColor(kRed);
    // The connection keeps its own copy of the callable, so the table may go when this method
    // returns.
    connect(button, &QPushButton::clicked, this, b.onClick);
  }

  // The name must match the table's entry exactly, capital included, because the result is used
  // without a null check. It comes after the loop so that the larger font replaces the common one.
  HoverButton* sair = findChild<HoverButton*>(QStringLiteral("Sair"));
  sair->setFont(DesignFont(kTimes, 20.25, true));
  sair->HoverBackColor(kYellow);
  ChainTabOrder();
}

}  // namespace melvora
