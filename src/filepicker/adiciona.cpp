#include "filepicker/adiciona.h"

#include "filepicker/FolderMemory.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <memory>

#include "filepicker/DriveList.h"
#include "filepicker/FileList.h"
#include "filepicker/FolderList.h"
#include "filepicker/WrappingHoverButton.h"
#include "ui/DroppedFiles.h"
#include "ui/EntryListView.h"
#include "ui/FolderListing.h"
#include "ui/Fonts.h"
#include "ui/LayoutUnits.h"
#include "ui/OuterSize.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

// Outer size of the window in layout units.
constexpr int kOuterWidth = 5295;
constexpr int kOuterHeight = 6990;
// The button row's top and height, and the margin kept below it.
constexpr int kButtonsTop = 5880;
constexpr int kButtonsHeight = 975;
constexpr int kButtonsBottom = kButtonsTop + kButtonsHeight;
constexpr int kBottomMargin = 120;

const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

void Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(adiciona::Px(left), adiciona::Px(top), adiciona::Px(width), adiciona::Px(height));
}

void Background(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Button, colour);
  w->setPalette(palette);
}

// Removes entry index of list; an index that names no entry removes nothing.
void RemoveEntry(EntryListView& list, int index) { list.Entries().Remove(index); }

bool IsEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A mouse place in layout units, rounded to whole units (halves to even) as a 16-bit value.
int16_t WholeUnits(double pixels) {
  const double units = std::nearbyint(pixels * 15.0);
  return int16_t(std::clamp(units, -32768.0, 32767.0));
}

std::string ExecutableFolder() {
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

}  // namespace

const QString adiciona::kMediaPattern = MediaFilePattern();
const QString adiciona::kPlaylistPattern = PlaylistFilePattern();

int adiciona::Px(double units) { return melvora::Px(units); }

adiciona::adiciona(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      programFolder_(ExecutableFolder()) {
  BuildWindow();
}

adiciona::~adiciona() = default;

void adiciona::BuildWindow() {
  setObjectName(QStringLiteral("adiciona"));
  setWindowTitle(QStringLiteral("Adiciona arquivos"));
  setFixedSize(Px(kOuterWidth), Px(kOuterHeight));

  image1_ = new QLabel(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  Place(image1_, 240, 120, 480, 480);
  image1_->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetPicture(QGuiApplication::windowIcon());

  titleb_ = new QLabel(QStringLiteral("Adiciona arquivos"), this);
  titleb_->setObjectName(QStringLiteral("Titleb"));
  Place(titleb_, 720, 120, 4410, 465);
  titleb_->setAlignment(Qt::AlignCenter);
  titleb_->setAutoFillBackground(false);
  titleb_->setFont(DesignFont(QStringLiteral("Courier New"), 20.25, true));
  QPalette blue = titleb_->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  titleb_->setPalette(blue);
  titleb_->installEventFilter(this);

  drive1_ = new DriveList(this);
  drive1_->setObjectName(QStringLiteral("Drive1"));
  Place(drive1_, 480, 840, 3375, 315);
  Background(drive1_, QColor(255, 128, 128));

  dir1_ = new FolderList(this);
  dir1_->setObjectName(QStringLiteral("Dir1"));
  Place(dir1_, 480, 1200, 4335, 1665);
  Background(dir1_, QColor(128, 255, 255));

  file1_ = new FileList(this);
  file1_->setObjectName(QStringLiteral("File1"));
  Place(file1_, 480, 2880, 4335, 1395);
  Background(file1_, QColor(128, 255, 128));
  file1_->SetPath(dir1_->Path());
  file1_->SetPattern(kMediaPattern);
  file1_->installEventFilter(this);

  lstFiles_ = new EntryListView(this);
  lstFiles_->setObjectName(QStringLiteral("LstFiles"));
  Place(lstFiles_, 480, 4320, 4335, 1395);
  Background(lstFiles_, QColor(255, 255, 128));
  lstFiles_->installEventFilter(this);

  lstOrg_ = new EntryListView(this);
  lstOrg_->setObjectName(QStringLiteral("LstOrg"));
  lstOrg_->hide();

  connect(MakeButton("arquivos_sel", QStringLiteral("Adiciona o arquivo selecionado"), 120, 9.75),
          &QPushButton::clicked, this, [this] { HandOver(); });
  connect(MakeButton("adiciona_arq", QStringLiteral("Adiciona todos os arquivos"), 1800, 9.75),
          &QPushButton::clicked, this, [this] { AddAllFiles(); });
  WrappingHoverButton* cancela = MakeButton("cancela", QStringLiteral("Cancela"), 3480, 12);
  cancela->HoverBackColor(kYellow);
  connect(cancela, &QPushButton::clicked, this, [this] { close(); });

  connect(drive1_, &DriveList::Changed, this, [this] { OnDriveChosen(); });
  // A volume whose root could not be read after all: the list goes back to the folders' one.
  connect(dir1_, &FolderList::ReadFailed, this, [this] { drive1_->ShowDriveOf(dir1_->Path()); });
  connect(dir1_, &FolderList::Changed, this, [this] {
    file1_->ShowListed(dir1_->Path(), dir1_->TakeFiles());
    if (memory_) memory_->Remember(file1_->Pattern() == kPlaylistPattern, dir1_->Path());
  });
  connect(file1_, &QAbstractItemView::doubleClicked, this, [this] { AddChosenFile(); });
}

WrappingHoverButton* adiciona::MakeButton(const char* name, const QString& caption, int left,
                                          double points) {
  auto* button = new WrappingHoverButton(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  Place(button, left, kButtonsTop, 1695, kButtonsHeight);
  button->setFont(DesignFont(QStringLiteral("Times New Roman"), points, true));
  button->HoverForeColor(kRed);
  return button;
}

void adiciona::SetPlayerLists(EntryListView& lst, EntryListView& lstPlay) {
  playerLst_ = &lst;
  playerLstPlay_ = &lstPlay;
}

void adiciona::SetPicture(const QIcon& icon) {
  setWindowIcon(icon);
  image1_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(image1_->size()));
}

void adiciona::SetFolderMemory(std::shared_ptr<FolderMemory> memory) {
  memory_ = std::move(memory);
  SetMode(file1_->Pattern() == kPlaylistPattern);
}

void adiciona::SetMode(bool playlistMode) {
  if (!playlistMode) {
    file1_->SetPattern(kMediaPattern);
    if (!memory_) return;
    std::string folder = memory_->Folder(false);
    if (folder.empty()) folder = FolderMemory::MusicFolder();
    // Dir1's change brings File1 along (and remembers the folder again).
    if (!folder.empty() && dir1_->SetPath(folder)) drive1_->ShowDriveOf(dir1_->Path());
    return;
  }
  file1_->SetPattern(kPlaylistPattern);
  const std::string remembered = memory_ ? memory_->Folder(true) : std::string();
  file1_->SetPath(remembered.empty() ? programFolder_ + "/Playlists" : remembered);
}

void adiciona::OnDriveChosen() {
  // A volume that cannot be read (not ready, no permission) changes nothing; the list goes
  // back to the volume the folders are shown from.
  if (!dir1_->SetRoot(drive1_->Drive())) drive1_->ShowDriveOf(dir1_->Path());
}

void adiciona::AddChosenFile() {
  const int index = file1_->ChosenIndex();
  if (index < 0) return;  // nothing chosen: no folder-only entry is made
  const bool added = AddFile(index);
  CommitCollected();
  if (!added) TellLeftOut(1);
}

void adiciona::CommitCollected() {
  lstOrg_->Entries().Commit();
  lstFiles_->Entries().Commit();
}

bool adiciona::AddFile(int index) {
  const std::string name = file1_->FileName(index);
  const std::string path = FullPath(file1_->Path(), name);
  if (file1_->Pattern() == kPlaylistPattern) {
    // Its entries are its lines, so none holds a line break, whatever the file is called.
    ReserveForPlaylist(path, lstOrg_->Entries(), lstFiles_->Entries());
    StagePlaylist(path, lstOrg_->Entries(), lstFiles_->Entries());
    return true;
  }
  if (HoldsLineBreak(path)) return false;
  lstOrg_->Entries().Stage(path);
  lstFiles_->Entries().Stage(name);
  return true;
}

void adiciona::AddAllFiles() {
  // Every item in turn, as a double-click on each would add it; what the user sees of the
  // choosing is the last item chosen, and the collected entries arrive as one insertion.
  const int count = file1_->count();
  int leftOut = 0;
  for (int i = 0; i < count; ++i)
    if (!AddFile(i)) ++leftOut;
  if (count > 0) file1_->setCurrentRow(count - 1);
  CommitCollected();
  if (leftOut > 0) TellLeftOut(leftOut);
}

void adiciona::TellLeftOut(int count) {
  ShowNonModal(leftOutBox_,
               std::make_unique<QMessageBox>(QMessageBox::Information,
                                             QStringLiteral("Adiciona arquivos"),
                                             LineBreakLeftOutText(count), QMessageBox::Ok),
               messageBoxHook_, ToFront::kYes);
}

void adiciona::HandOver() {
  // Each list is appended on its own, so a missing one does not stop the other; the names
  // bring their titles and marks.
  if (playerLst_) playerLst_->Entries().Append(lstOrg_->Entries());
  if (playerLstPlay_) playerLstPlay_->Entries().Append(lstFiles_->Entries());
  close();
}

void adiciona::DeleteChosenEntry() {
  const int index = lstFiles_->SelectedRow();
  // Each removal is attempted on its own; an index that names no entry removes nothing.
  RemoveEntry(*lstOrg_, index);
  RemoveEntry(*lstFiles_, index);
  lstFiles_->clearSelection();
  lstFiles_->setCurrentRow(-1);
}

bool adiciona::eventFilter(QObject* watched, QEvent* event) {
  if (watched == titleb_) return TitleMouse(event);
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == lstFiles_ && key->key() == Qt::Key_Delete) {
      DeleteChosenEntry();
      return true;
    }
    if (watched == file1_ && IsEnter(key)) {
      AddChosenFile();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool adiciona::TitleMouse(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPointF at = mouse->position();
  if (type == QEvent::MouseButtonPress) {
    dragging_ = true;
    dragX_ = WholeUnits(at.x());
    dragY_ = WholeUnits(at.y());
    return true;
  }
  if (!dragging_) return false;
  const double rightUnits = at.x() * 15.0 - dragX_;
  const double downUnits = at.y() * 15.0 - dragY_;
  move(pos() + QPoint(Px(rightUnits), Px(downUnits)));
  if (type == QEvent::MouseButtonRelease) dragging_ = false;
  return true;
}

void adiciona::FitOuterSize() {
  // The outer size as designed, except that the client area always holds the button row with
  // its margin below: under a window manager whose title bar is taller than the design
  // assumed (openbox: 20 px), the designed outer height would cut the buttons' lower edge off,
  // and the window grows by the difference instead.
  const QSize frame = frameGeometry().size() - geometry().size();
  QSize client = QSize(Px(kOuterWidth), Px(kOuterHeight)) - frame;
  client.setHeight(std::max(client.height(), Px(kButtonsBottom + kBottomMargin)));
  if (client != size()) setFixedSize(client);
}

void adiciona::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitOuterSize();
}

void adiciona::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize();
  // Centred when it opens on its own; a window its opener has placed (the player puts it at
  // its side) stays there.
  if (testAttribute(Qt::WA_Moved)) return;
  CentreOnScreen(*this);
}

void adiciona::closeEvent(QCloseEvent* event) {
  // The unload: what was collected is dropped, and what the window had to say goes with it.
  lstOrg_->clear();
  lstFiles_->clear();
  leftOutBox_.reset();
  dragging_ = false;
  QWidget::closeEvent(event);
}

}  // namespace melvora
