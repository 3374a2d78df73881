// The recorder window's device list and the chosen device's line list. The device list is
// filled at load, then kept in step with the devices the sound server offers. Sources come and
// go while the window is open (a headset plugged in, a virtual sink loaded or unloaded); the
// list follows within kDevicesMs and keeps the user's choice while that device exists, so its
// line list and volume stay as they were. With no sound server for capture reachable at all
// the empty list says why in its own place (its placeholder and tooltip), not in a box that
// each tick would raise again; the text goes once a server is reached.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTimer>
#include <algorithm>

#include "recorder/Form1.h"
#include "ui/CaptureServerText.h"

namespace melvora {
namespace {

// A list control shows a name up to its first NUL.
QString ListText(const std::string& name) {
  const std::string shown = name.substr(0, name.find('\0'));
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

}  // namespace

void Form1::BuildDeviceWatch() {
  tmrDev_ = new QTimer(this);
  tmrDev_->setObjectName(QStringLiteral("tmrDev"));
  tmrDev_->setInterval(kDevicesMs);
  connect(tmrDev_, &QTimer::timeout, this, &Form1::DevicesTick);
}

std::vector<Form1::ListedDevice> Form1::ReadDevices() const {
  std::vector<ListedDevice> devices;
  const int32_t count = clsRecorder()->DeviceCount();
  devices.reserve(static_cast<std::size_t>(std::max<int32_t>(count, 0)));
  for (int32_t i = 0; i < count; ++i)
    devices.push_back({clsRecorder()->DeviceName(i), clsRecorder()->DeviceIdentity(i)});
  return devices;
}

void Form1::ShowDevices(std::vector<ListedDevice> devices, int32_t current) {
  const QSignalBlocker quiet(cboDev_);  // showing the list is no choice of the user's
  cboDev_->clear();
  for (const ListedDevice& d : devices) cboDev_->addItem(ListText(d.name));
  cboDev_->setCurrentIndex(current);
  listed_ = std::move(devices);
}

void Form1::ListDevices() {
  ShowDevices(ReadDevices(), -1);
  ShowCaptureService();
}

void Form1::ShowCaptureService() {
  // Read after a device count: it tells whether that count reached a server at all.
  const QString text =
      clsRecorder()->ServiceReachable() ? QString() : QString::fromUtf8(kNoCaptureServerText);
  if (cboDev_->placeholderText() == text) return;
  cboDev_->setPlaceholderText(text);
  cboDev_->setToolTip(text);
}

void Form1::ListMixerLines() {
  const int32_t count = clsRecorder()->MixerLineCount();
  {
    const QSignalBlocker quiet(cboRecLine_);
    cboRecLine_->clear();
    for (int32_t i = 0; i < count; ++i)
      cboRecLine_->addItem(ListText(clsRecorder()->MixerLineName(i)));
    cboRecLine_->setCurrentIndex(-1);
  }
  // Choosing the device's current line acts as the user's choice of it: it is selected and
  // its volume loaded into the slider. A line index the mixer cannot name chooses nothing.
  const int32_t selected = clsRecorder()->SelectedMixerLine();
  if (selected < 0 || selected >= count) return;
  {
    const QSignalBlocker quiet(cboRecLine_);
    cboRecLine_->setCurrentIndex(selected);
  }
  cboRecLine_Click();
}

void Form1::DevicesTick() {
  if (!clsRecorder()) return;
  // The list the user has open is not changed under the pointer; the next tick catches up.
  if (cboDev_->view() && cboDev_->view()->isVisible()) return;
  // While a recording runs the device controls are disabled, so nothing is chosen from the
  // list: it stays as the run started with it and the first tick after the stop catches up.
  // The run's interface thread spends nothing on server queries, and a device the run loses is
  // left to the engine's device-lost path.
  if (clsRecorder()->IsRecording()) return;
  std::vector<ListedDevice> now = ReadDevices();
  ShowCaptureService();
  // A server that does not answer (stopped, busy, gone) says nothing about its devices: the
  // list and the choice stay as they are until it answers again. Only an answer without the
  // chosen device clears the choice. Asked at once, so a silent server costs the tick one
  // wait, not a second one for the count below.
  if (!clsRecorder()->DevicesAnswered()) return;
  if (now == listed_) return;
  // Each name and identity is its own query of the server: a reading during which the count
  // changed may mix two lists, and is left to the next tick. The count is the last query, so
  // a server that answered it answered the whole reading.
  if (clsRecorder()->DeviceCount() != static_cast<int32_t>(now.size())) return;
  if (!clsRecorder()->DevicesAnswered()) return;

  // The chosen device is found again by its identity (by its name where the backend has
  // none): at its own place first, so a repeated name keeps the entry the user picked.
  const int32_t chosen = cboDev_->currentIndex();
  int32_t found = -1;
  if (chosen >= 0 && static_cast<std::size_t>(chosen) < listed_.size()) {
    const ListedDevice& was = listed_[static_cast<std::size_t>(chosen)];
    const auto same = [&was](const ListedDevice& d) {
      return was.identity.empty() ? d.name == was.name : d.identity == was.identity;
    };
    if (static_cast<std::size_t>(chosen) < now.size() && same(now[static_cast<std::size_t>(chosen)])) {
      found = chosen;
    } else {
      const auto it = std::find_if(now.begin(), now.end(), same);
      if (it != now.end()) found = static_cast<int32_t>(it - now.begin());
    }
  }
  ShowDevices(std::move(now), found);
  if (chosen < 0) return;
  if (found < 0) {
    // The chosen device is gone: nothing is chosen, and its lines went with it.
    cboRecLine_->clear();
    clsRecorder()->DeselectDevice();
  } else if (found != chosen && clsRecorder()->SelectedDevice() == chosen) {
    clsRecorder()->SelectedDeviceMoved(found);
  }
}

}  // namespace melvora
