#pragma once
// The volume list Drive1: the mounted volumes, the root file system first, each shown as its
// mount folder and its label. Choosing one emits Changed.
//
// The list is read when the control is made and again each time it opens, so a volume mounted
// meanwhile (a USB stick put in) can be chosen. User-interface thread only.
#include <QComboBox>
#include <QString>
#include <string>
#include <vector>

namespace melvora {

struct Volume {
  std::string root;  // mount folder, the file system's bytes
  QString label;     // volume name; may be empty
};

// The mounted volumes that are ready and mounted on a folder: "/" first, then by mount folder.
std::vector<Volume> MountedVolumes();

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  // Starts at the volume of the process's current folder.
  explicit DriveList(QWidget* parent = nullptr);

  // The chosen volume's mount folder; empty when no volume is listed.
  std::string Drive() const;
  // Chooses the volume that holds path (the deepest mount folder above it), without emitting
  // Changed. False when no listed volume holds it.
  bool ShowDriveOf(const std::string& path);

  // What a choice from the opened list does: item index becomes the chosen volume and Changed
  // is emitted. An index that names no item does nothing.
  void Choose(int index);

  void showPopup() override;

 signals:
  // The user chose a volume.
  void Changed();

 private:
  void Reload();
};

}  // namespace melvora
