// The player window: layout, playlist operations, later windows and the ways it ends.
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <filesystem>
#include <tuple>

#include "player/entry_texts.h"
#include "player/player_fixture.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

using testing::Entries;

using Window = PlayerFixture;

// Each table value is a multiple of 15, so the integer divisions are exact: Label1 is 3135 / 15 =
// 209 pixels wide and 615 / 15 = 41 high. A new row must keep to that, or the expected place is
// silently rounded down. Rows after a Frame entry give places relative to that group, which is why
// "limpa", "carrega" and "ligar_osc" share the same left and top.
TEST_F(Window, ControlsStandAtTheirPlacesWithTheirCaptions) {
  // Layout units / 15 = pixels; places inside the window or inside a group.
  const struct {
    const char* name;
    int left, top, width, height;
    // Null skips the caption check altogether, while an empty string is still compared, as for
    // PosSlider.
    const char* caption;
  } controls[] = {
      {"Image1", 240, 120, 720, 720, nullptr},
      {"Label1", 1200, 120, 3135, 615, "MELVORA"},
      {"ElaspTime", 600, 840, 3615, 255, "00:00"},
      {"LstPlay", 120, 1320, 4815, 1590, nullptr},
      {"PosTrack", 120, 3120, 3615, 135, nullptr},
      {"PosSlider", 120, 3120, 375, 195, ""},
      {"sobre", 3840, 3000, 1095, 375, "Sobre"},
      {"retrocede", 120, 3480, 975, 855, "Retroceder"},
      {"avanca", 1080, 3480, 975, 855, "Avançar"},
      {"tocar", 2040, 3480, 975, 855, "Tocar"},
      {"pausar", 3000, 3480, 975, 855, "Pausar"},
      {"parar", 3960, 3480, 975, 855, "Parar"},
      {"Frame1", 120, 4440, 4815, 975, "Lista de arquivos"},
      {"limpa", 120, 240, 1455, 615, "Limpa"},
      {"carrega_lista", 1680, 240, 1455, 615, "Carrega"},
      {"grava_lista", 3240, 240, 1455, 615, "Grava"},
      {"Frame2", 120, 5400, 3015, 975, "Arquivos de áudio"},
      {"carrega", 120, 240, 1335, 615, "Carregar"},
      {"deletar", 1560, 240, 1335, 615, "Deletar"},
      {"Frame3", 120, 6360, 3015, 975, "Osciloscópio"},
      {"ligar_osc", 120, 240, 1335, 615, "Ligar"},
      {"desliga_osc", 1560, 240, 1335, 615, "Desligar"},
      {"gravador", 3240, 5640, 1695, 615, "Gravar WAV"},
      {"Sair", 3240, 6480, 1695, 855, "Sair"},
  };
  for (const auto& c : controls) {
    QWidget* w = Child(c.name);
    if (!w) continue;
    EXPECT_EQ(w->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15)) << c.name;
    if (!c.caption) continue;
    QString text;
    // Buttons, labels and group boxes have no common base that offers the caption, so each kind is
    // tried in turn. A widget of another kind leaves the text empty and fails wherever a caption
    // is expected.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
      text = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      text = g->title();
    // The captions hold accented letters such as the one in "Avançar", which take two bytes in
    // UTF-8; reading them as Latin-1 would give two wrong characters for each.
    EXPECT_EQ(text, QString::fromUtf8(c.caption)) << c.name;
  }
  // isHidden() tells whether the widget itself is hidden. isVisible() would be false for every
  // child as long as the window is not shown, and would prove nothing here.
  EXPECT_TRUE(Child("Lst")->isHidden());
  EXPECT_TRUE(Child("lbltxt")->isHidden());
  EXPECT_EQ(Child("PosTrack")->toolTip(), QStringLiteral("Position Bar"));
  EXPECT_EQ(Child("PosSlider")->toolTip(), QStringLiteral("Position Slider"));
  EXPECT_EQ(W().LstPlay().selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(Window, WindowFontsColoursAndTimers) {
  EXPECT_EQ(W().windowTitle(), QStringLiteral("Melvora"));
  EXPECT_EQ(W().size(), QSize(339, 524));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window, whose
  // controls stand at fixed places.
  EXPECT_EQ(W().minimumSize(), W().maximumSize());
  const Qt::WindowFlags flags = W().windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  // The mask joins four flags, so a single one of them being set is enough to fail. A close
  // request can still arrive without a close button; AWindowManagerCloseEndsAsSairDoes covers
  // that.
  EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(W().windowIcon().isNull());

  // Each face the window was designed in, shown in its installed metric-compatible family.
  const struct {
    const char* name;
    const char* designed;
    const char* installed;
    double points;
    bool bold;
  } fonts[] = {
      {"Label1", "Times New Roman", "Liberation Serif", 27.75, true},
      {"ElaspTime", "Courier New", "Liberation Mono", 15.75, true},
      {"Frame1", "MS Sans Serif", "Liberation Sans", 8.25, true},
      {"Frame2", "MS Sans Serif", "Liberation Sans", 8.25, true},
      {"Frame3", "MS Sans Serif", "Liberation Sans", 8.25, false},
      {"LstPlay", "MS Sans Serif", "Liberation Sans", 8.25, false},
      {"tocar", "Times New Roman", "Liberation Serif", 9, true},
      {"limpa", "Times New Roman", "Liberation Serif", 9, true},
      {"ligar_osc", "Times New Roman", "Liberation Serif", 9, true},
      {"gravador", "Times New Roman", "Liberation Serif", 9, true},
      {"sobre", "Times New Roman", "Liberation Serif", 9, true},
      {"Sair", "Times New Roman", "Liberation Serif", 20.25, true},
  };
  for (const auto& f : fonts) {
    QWidget* w = Child(f.name);
    if (!w) continue;
    // QFontInfo gives the family actually used for drawing, while the widget's own font keeps the
    // list of requested families. Both are checked, so the designed name must stay in the list
    // even though another family is drawn.
    EXPECT_EQ(QFontInfo(w->font()).family(), QString::fromLatin1(f.installed)) << f.name;
    EXPECT_TRUE(w->font().families().contains(QString::fromLatin1(f.designed))) << f.name;
    // pointSizeF() is needed because the sizes have fractions. Quarters such as 8.25 and 27.75 are
    // exact in binary, so the comparison has no rounding to allow for.
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), f.points) << f.name;
    EXPECT_EQ(w->font().bold(), f.bold) << f.name;
  }
  EXPECT_EQ(Child("Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(Child("ElaspTime")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_EQ(qobject_cast<QLabel*>(Child("ElaspTime"))->alignment(), Qt::AlignCenter);
  EXPECT_EQ(Child("PosTrack")->palette().color(QPalette::Window), QColor(64, 64, 64));
  EXPECT_EQ(Child("PosSlider")->palette().color(QPalette::Button), QColor(0, 0, 255));

  // Red captions while hovered, except the two that open information and the recorder.
  const char* red[] = {"retrocede", "avanca",        "tocar",       "pausar",  "parar",
                       "limpa",     "carrega_lista", "grava_lista", "carrega", "deletar",
                       "ligar_osc", "desliga_osc",   "Sair"};
  for (const char* name : red) {
    HoverButton* b = Child<HoverButton>(name);
    if (b) {
      EXPECT_EQ(b->HoverForeColor(), QColor(255, 0, 0)) << name;
    }
  }
  EXPECT_FALSE(Child<HoverButton>("gravador")->HoverForeColor().has_value());
  EXPECT_FALSE(Child<HoverButton>("sobre")->HoverForeColor().has_value());
  EXPECT_EQ(Child<HoverButton>("Sair")->HoverBackColor(), QColor(255, 255, 0));
  EXPECT_FALSE(Child<HoverButton>("tocar")->HoverBackColor().has_value());

  EXPECT_EQ(T().Timer1().interval(), 10);
  EXPECT_FALSE(T().Timer1().isActive());
  // The advance timer fires about ten times for each position tick, so several advance ticks can
  // see the same position. The transport tests check that this starts the next entry just once.
  EXPECT_EQ(T().PlayNxt().interval(), 1);
}

// Works on pixels, since a group box offers no call that tells where its caption is drawn. It
// finds the row of the top edge, then the stretch of that row where the line is missing, then the
// caption's ink within those columns. The caption stands on the border if its ink reaches both
// above and below the edge row.
TEST_F(Window, GroupCaptionsStandOnTheFrameBorder) {
  W().show();
  for (const char* name : {"Frame1", "Frame2", "Frame3"}) {
    QWidget* frame = Child(name);
    if (!frame) continue;
    const QImage image = frame->grab().toImage();
    const QRgb background = image.pixel(3, image.height() - 5);  // inside, below the buttons
    // The comparison is exact, so the faint pixels of smoothed text count as ink too.
    auto differs = [&](int x, int y) { return image.pixel(x, y) != background; };
    // The top edge, found right of the caption.
    int edge = 0;
    while (edge < image.height() && !differs(image.width() - 5, edge)) ++edge;
    // The caption breaks the edge: the gap in its row.
    int gapLeft = -1, gapRight = -1;
    // Two columns are left out at each end to keep clear of the frame's side lines. The result
    // runs from the first background pixel to the last one and may have caption ink in between.
    for (int x = 2; x < image.width() - 2; ++x)
      if (!differs(x, edge)) {
        if (gapLeft < 0) gapLeft = x;
        gapRight = x;
      }
    // An unbroken edge leaves both values at -1, and -1 > 19 fails. This must stop the test,
    // because the ink search below uses the two values as its columns.
    ASSERT_GT(gapRight, gapLeft + 20) << name << ": the top edge is not broken by a caption";
    // The caption's ink, above and below the edge's row.
    int inkTop = -1, inkBottom = -1;
    for (int y = 0; y < edge + 20 && y < image.height(); ++y)
      for (int x = gapLeft; x <= gapRight; ++x)
        if (differs(x, y)) {
          if (inkTop < 0) inkTop = y;
          inkBottom = y;
        }
    EXPECT_LT(inkTop, edge) << name;
    // This check also catches a missing caption: without ink both values stay at -1, which passes
    // the check above but not this one.
    EXPECT_GT(inkBottom, edge) << name;
  }
}

TEST_F(Window, OpensCentredOnTheScreen) {
  W().show();
  const QPoint centre = W().screen()->availableGeometry().center();
  // manhattanLength() adds the horizontal and vertical offsets, so one pixel each way is still
  // accepted. Halving an odd size such as the width of 339 can cost that much.
  EXPECT_LE((W().frameGeometry().center() - centre).manhattanLength(), 2);
  EXPECT_FALSE(Child<QLabel>("Image1")->pixmap().isNull());
}

// No factory is registered in this test, so the opening buttons have nothing to create and the
// window pointers must stay null. "desliga_osc" is pressed with no scope to unload.
TEST_F(Window, WithoutTheirWindowsTheOpeningButtonsDoNothingHarmful) {
  W().show();
  for (const char* button : {"gravador", "ligar_osc", "desliga_osc", "carrega", "carrega_lista"})
    Click(button);
  EXPECT_EQ(W().RecorderWindow(), nullptr);
  EXPECT_EQ(W().ScopeWindow(), nullptr);
  EXPECT_EQ(W().AddFilesWindow(), nullptr);
  EXPECT_TRUE(W().isVisible());
  EXPECT_EQ(W().Lst().count(), 3);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Window, LoadsTheDefaultPlaylistAndRunsTheAdvanceTimer) {
  EXPECT_EQ(Entries(W().Lst()), (std::vector<std::string>{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
  EXPECT_EQ(Entries(W().LstPlay()), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(W().SelectedIndex(), -1);
  // The timer is read from a window just built, before any tick has run, because an advance tick
  // with nothing due puts PlayNxt to sleep. PlayNxtEnabled() is the lasting switch, isActive() the
  // state of the moment. The channel given here answers 0 to every command and leaves the reply
  // buffer untouched.
  PlayerWindow fresh(Folder(), [](const std::string&, char*, uint32_t) { return 0u; });
  EXPECT_TRUE(fresh.Transport().PlayNxtEnabled());
  EXPECT_TRUE(fresh.Transport().PlayNxt().isActive());
  EXPECT_EQ(fresh.DefaultPlaylistFile(), Folder() + "/musica.m3u");
}

TEST_F(Window, AMissingDefaultPlaylistLeavesAUsableEmptyWindow) {
  std::filesystem::remove(Folder() + "/musica.m3u");
  Start(nullptr);
  EXPECT_EQ(W().Lst().count(), 0);
  EXPECT_EQ(W().LstPlay().count(), 0);
  // Nothing is selected, so the transport works with an empty path: the close goes out bare, and
  // open and play carry an empty quoted operand.
  Click("tocar");
  EXPECT_EQ(Sent(), (Commands{"close ", "open \"\"", "play \"\""}));
}

// Lst holds the full paths and LstPlay the names shown, tied together by nothing but their row
// number. Each removal has to take the same row from both, or a name would play another entry's
// file.
TEST_F(Window, DeletarAndTheDeleteKeyRemoveTheSelectedPair) {
  Click("deletar");  // nothing selected
  EXPECT_EQ(W().Lst().count(), 3);
  W().SelectIndex(1);
  Click("deletar");
  EXPECT_EQ(Entries(W().Lst()), (std::vector<std::string>{"/m/a.mp3", "/m/c.mp3"}));
  EXPECT_EQ(Entries(W().LstPlay()), (std::vector<std::string>{"a.mp3", "c.mp3"}));
  // A removal leaves nothing selected instead of moving on to the next row, so pressing again
  // removes nothing. The steps below select a row anew before each key for that reason.
  EXPECT_EQ(W().SelectedIndex(), -1);

  W().SelectIndex(0);
  QTest::keyClick(&W().LstPlay(), Qt::Key_A);
  // Another key with a row selected must leave the lists alone; without this step, a handler that
  // removed on every key would pass.
  EXPECT_EQ(W().Lst().count(), 2);
  W().SelectIndex(0);
  QTest::keyClick(&W().LstPlay(), Qt::Key_Delete);
  EXPECT_EQ(Entries(W().Lst()), std::vector<std::string>{"/m/c.mp3"});
  EXPECT_EQ(Entries(W().LstPlay()), std::vector<std::string>{"c.mp3"});
  QTest::keyClick(&W().LstPlay(), Qt::Key_Delete);  // nothing selected now
  EXPECT_EQ(W().Lst().count(), 1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Window, LimpaClearsBothLists) {
  W().SelectIndex(2);
  Click("limpa");
  EXPECT_EQ(W().Lst().count(), 0);
  EXPECT_EQ(W().LstPlay().count(), 0);
  EXPECT_EQ(W().SelectedIndex(), -1);
}

TEST_F(Window, GravaSavesUnderTheTypedNameIntoPlaylists) {
  // The window's start has already made this folder. create_directory() then returns false without
  // an error, so the line does no harm.
  std::filesystem::create_directory(Folder() + "/Playlists");
  QString prompt, title;
  std::optional<QString> answer = QStringLiteral("minha lista");
  // The hook answers in place of the input box. It captures the answer by reference, so resetting
  // it further down turns the next press into a cancelled box without setting a new hook.
  W().SetInputBoxHook([&](const QString& p, const QString& t) {
    prompt = p;
    title = t;
    return answer;
  });
  Click("grava_lista");
  EXPECT_EQ(prompt, QStringLiteral("Entre com o nome de sua lista de áudio..."));
  EXPECT_EQ(title, QStringLiteral("MUSICA"));
  EXPECT_EQ(ReadFile("Playlists/minha lista.m3u"), "/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
  // Cancelling, like an empty name, saves to ".m3u".
  answer.reset();
  Click("grava_lista");
  EXPECT_EQ(ReadFile("Playlists/.m3u"), "/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
  // The program ended while the box was open (a termination signal cancels it): no save.
  std::filesystem::remove(Folder() + "/Playlists/.m3u");
  // An empty answer alone wrote ".m3u" a few lines above, so the answer cannot tell this case
  // apart. The save has to notice, after the box returns, that Sair() ran in the meantime. The
  // file is removed first so that the earlier save cannot be mistaken for a new one.
  W().SetInputBoxHook([&](const QString&, const QString&) -> std::optional<QString> {
    W().Sair();
    return std::nullopt;
  });
  Click("grava_lista");
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/Playlists/.m3u"));
}

TEST_F(Window, GravaWithoutAPlaylistsFolderWritesNothing) {
  // The start made the folder; it has gone since.
  EXPECT_TRUE(std::filesystem::is_directory(Folder() + "/Playlists"));
  // filesystem::remove() deletes a directory just when it is empty, so this step relies on nothing
  // having been saved there before.
  std::filesystem::remove(Folder() + "/Playlists");
  W().SetInputBoxHook([](const QString&, const QString&) { return QStringLiteral("x"); });
  Click("grava_lista");
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/Playlists"));
  EXPECT_EQ(W().Lst().count(), 3);
}

TEST_F(Window, SobreShowsAnInformationBoxWithOneOkButton) {
  // The checks on the box sit inside the hook and would be skipped without notice if it were never
  // called; the counter makes that a failure.
  int shown = 0;
  W().SetMessageBoxHook([&](QMessageBox& box) {
    ++shown;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Sobre"));
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    EXPECT_EQ(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(box.text().startsWith(QStringLiteral("Melvora")));
    EXPECT_EQ(box.parent(), &W());
  });
  Click("sobre");
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Sent().empty());
}

// A stand-in for a later window that counts its unloads.
class LaterWindow : public QWidget {
 public:
  // Small enough to stand beside the player on the offscreen platform's screen.
  explicit LaterWindow(int& unloads) : unloads_(unloads) { resize(200, 100); }
  // The base class handler accepts the event, so the close goes through after being counted.
  void closeEvent(QCloseEvent* event) override {
    ++unloads_;
    QWidget::closeEvent(event);
  }

 private:
  // Refers to a counter owned by the test, which must outlive the window. Tests that count in
  // local variables therefore reset window_ before they return.
  int& unloads_;
};

// Adds counting recorder and scope windows to the player fixture, so that tests can tell reusing a
// window from loading it again and catch a second unload.
class LaterWindows : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    auto factory = [](int& made, int& unloads) {
      // The parameters are references themselves, so the captures reach the fixture's counters and
      // stay valid after the outer call has returned.
      return [&made, &unloads](PlayerWindow&) -> std::unique_ptr<QWidget> {
        ++made;
        return std::make_unique<LaterWindow>(unloads);
      };
    };
    W().RecorderFactory(factory(recordersMade_, recorderUnloads_));
    W().ScopeFactory(factory(scopesMade_, scopeUnloads_));
    W().show();
  }
  int recordersMade_ = 0, recorderUnloads_ = 0, scopesMade_ = 0, scopeUnloads_ = 0;
};

TEST_F(LaterWindows, PressedAgainTheShownWindowComesForwardWithoutASecondCopy) {
  Click("gravador");
  ASSERT_NE(W().RecorderWindow(), nullptr);
  QWidget* recorder = W().RecorderWindow();
  // QRect's topRight() is the last column inside the frame, so one more pixel gives the first free
  // column: a frame at x 790 that is 339 wide ends at 1128, and the window beside it starts at
  // 1129.
  EXPECT_EQ(recorder->pos(), W().frameGeometry().topRight() + QPoint(1, 0));  // beside it
  EXPECT_FALSE(recorder->frameGeometry().intersects(W().frameGeometry()));
  // The player active again; the second press brings the same window forward.
  W().activateWindow();
  // Activation arrives through the event loop, so it has to be awaited. If the recorder were still
  // active at the second press, the later check would prove nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
  Click("gravador");
  EXPECT_EQ(recordersMade_, 1);
  EXPECT_EQ(W().RecorderWindow(), recorder);
  EXPECT_TRUE(recorder->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(recorder));
  Click("ligar_osc");
  Click("ligar_osc");
  EXPECT_EQ(scopesMade_, 1);
  // Closed by the user, it is loaded afresh the next time.
  W().ScopeWindow()->close();
  EXPECT_EQ(scopeUnloads_, 1);
  Click("ligar_osc");
  EXPECT_EQ(scopesMade_, 2);
  EXPECT_EQ(scopeUnloads_, 1);  // the closed one is not unloaded twice
}

TEST_F(LaterWindows, TheAddFilesWindowStaysLoadedAcrossModesAndGoesWithSair) {
  int made = 0, unloads = 0;
  // Each mode call: the window, the mode, whether the window was already shown.
  using ModeCall = std::tuple<QWidget*, bool, bool>;
  std::vector<ModeCall> modes;
  W().AddFilesFactory(
      [&](PlayerWindow& player) -> std::unique_ptr<QWidget> {
        EXPECT_EQ(&player, &W());
        ++made;
        return std::make_unique<LaterWindow>(unloads);
      },
      [&](QWidget& window, bool playlistMode) {
        modes.emplace_back(&window, playlistMode, window.isVisible());
      });
  Click("carrega_lista");
  QWidget* first = W().AddFilesWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  Click("carrega_lista");
  Click("carrega");  // the other mode: the same window, its collected entries kept
  EXPECT_EQ(made, 1);
  EXPECT_EQ(unloads, 0);
  // "carrega_lista" passes true and "carrega" false. The last value of the first call is false, so
  // the mode is set before the window appears; in the other two it is already on the screen and is
  // switched in place.
  EXPECT_EQ(modes, (std::vector<ModeCall>{
                       {first, true, false}, {first, true, true}, {first, false, true}}));
  // Closed by the user (it unloads itself), it is loaded afresh the next time.
  first->close();
  EXPECT_EQ(unloads, 1);
  Click("carrega");
  EXPECT_EQ(made, 2);
  EXPECT_EQ(unloads, 1);
  // The reloaded window is again given its mode while hidden, as on the first opening.
  EXPECT_EQ(modes.back(), (ModeCall{W().AddFilesWindow(), false, false}));
  // "Sair" unloads it too: nothing can be handed over into lists that were already saved.
  Click("Sair");
  EXPECT_EQ(W().AddFilesWindow(), nullptr);
  EXPECT_EQ(unloads, 2);
  window_.reset();  // before the counters it refers to go
}

// The first press finds no scope and must count no unload. After the second the pointer has to be
// null, so that a later press of "ligar_osc" loads a new scope.
TEST_F(LaterWindows, DesligarUnloadsTheScopeOnlyWhenShown) {
  Click("desliga_osc");
  EXPECT_EQ(scopeUnloads_, 0);
  Click("ligar_osc");
  Click("desliga_osc");
  EXPECT_EQ(scopeUnloads_, 1);
  EXPECT_EQ(W().ScopeWindow(), nullptr);
}

TEST_F(LaterWindows, SairClosesTheDeviceSavesUnloadsAndCloses) {
  Click("gravador");
  Click("ligar_osc");
  PlayEntry(0);
  // Selecting and deleting the second entry does not touch the one that plays. The close therefore
  // still names the first entry, while the saved file holds the list as it stands now, without
  // b.mp3.
  W().SelectIndex(1);
  Click("deletar");
  Click("Sair");
  EXPECT_EQ(Sent(), Commands{"close " + A});
  EXPECT_EQ(ReadFile("musica.m3u"), "/m/a.mp3\r\n/m/c.mp3\r\n");
  EXPECT_EQ(engine_->openDevices(), 0);
  EXPECT_EQ(recorderUnloads_, 1);
  EXPECT_EQ(scopeUnloads_, 1);
  EXPECT_FALSE(W().isVisible());
  EXPECT_FALSE(T().Timer1().isActive());
  // Both are needed: a stopped timer that is still enabled could be woken again by a position that
  // allows an advance.
  EXPECT_FALSE(T().PlayNxtEnabled());
  EXPECT_FALSE(T().PlayNxt().isActive());
  window_.reset();  // destroying the ended window sends nothing more
  EXPECT_TRUE(Sent().empty());
}

TEST_F(LaterWindows, AWindowManagerCloseEndsAsSairDoes) {
  int addFilesUnloads = 0;
  auto addFiles = [&](PlayerWindow&) -> std::unique_ptr<QWidget> {
    return std::make_unique<LaterWindow>(addFilesUnloads);
  };
  // The mode function may be null; "carrega" must then still open the window, simply without a
  // mode call.
  W().AddFilesFactory(addFiles, nullptr);
  Click("gravador");
  Click("ligar_osc");
  Click("carrega");
  PlayEntry(0);
  W().SelectIndex(0);
  // Here the deleted entry is the one playing. The transport keeps its own current path, so the
  // close still names it although the list no longer does.
  Click("deletar");
  // The close the window manager sends to the window, whatever buttons the window asked for.
  QCloseEvent close;
  // The event goes to the QWindow behind the widget, where the platform delivers such requests.
  // Calling close() on the widget would not go through that delivery.
  QApplication::sendEvent(W().windowHandle(), &close);
  EXPECT_TRUE(close.isAccepted());
  EXPECT_EQ(Sent(), Commands{"close " + A});
  EXPECT_EQ(engine_->openDevices(), 0);
  EXPECT_EQ(ReadFile("musica.m3u"), "/m/b.mp3\r\n/m/c.mp3\r\n");
  EXPECT_EQ(recorderUnloads_, 1);
  EXPECT_EQ(scopeUnloads_, 1);
  EXPECT_EQ(addFilesUnloads, 1);
  EXPECT_EQ(W().AddFilesWindow(), nullptr);
  EXPECT_FALSE(W().isVisible());
  EXPECT_FALSE(T().PlayNxtEnabled());
  EXPECT_FALSE(T().PlayNxt().isActive());
  // "Sair" afterwards, as the program's end runs it, does nothing more.
  W().Sair();
  EXPECT_TRUE(Sent().empty());
  window_.reset();  // before the counter it refers to goes
}

// The counterpart to "Sair": destroying the window still closes the device and unloads the scope,
// but leaves the playlist file alone. The first entry was deleted from the lists, yet the file
// keeps all three, as it was before the window loaded it.
TEST_F(LaterWindows, DestroyingAWindowNeverClosedEndsItInOrderWithoutSaving) {
  Click("ligar_osc");
  PlayEntry(2);
  W().SelectIndex(0);
  Click("deletar");
  window_.reset();
  EXPECT_EQ(Sent(), Commands{"close \"/m/c.mp3\""});
  EXPECT_EQ(engine_->openDevices(), 0);
  EXPECT_EQ(scopeUnloads_, 1);
  EXPECT_EQ(ReadFile("musica.m3u"), "/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
}

}  // namespace
}  // namespace melvora
