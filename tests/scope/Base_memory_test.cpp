// Opening the oscilloscope from the player, capturing a block and closing it again gives back
// what the opening took: the resident size after 200 openings stays within a few hundred KB
// of the size after 20 (freed memory handed back to the system before each reading).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/media_control.h"
#include "platform/sim/media_engine_sim.h"
#include "platform/sim/wave_in_sim.h"
#include "platform/wavein/wave_in.h"
#include "ui/HoverButton.h"
#include "player/PlayerWindow.h"
#include "scope/Base.h"
#include "scope/InstallScope.h"
#include "support/event_loop.h"

namespace melvora {
namespace {

// The process's resident size in KB (VmRSS of /proc/self/status), once the memory freed so
// far has gone back to the system.
long ResidentKb() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(ScopeMemory, TwoHundredOpeningsHoldNoMoreThanTwenty) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine: no resident size to read";
#endif
  auto wave = std::make_shared<platform::SimulatedWaveIn>();
  wave->AddDevice("Card");
  platform::setWaveInBackend(wave);
  platform::setMediaEngine(std::make_shared<platform::SimulatedMediaEngine>());
  QTemporaryDir dir;
  PlayerWindow player(dir.path().toStdString(),
                      [](const std::string& command, char* reply, uint32_t length) {
                        return platform::mciSendStringA(std::string_view(command), reply, length);
                      });
  InstallScope(player);
  player.show();
  int drawn = 0;
  // "Ligar", "Liga", one block, then "Sai" or "Desligar" in turn.
  auto cycle = [&](int i) {
    player.findChild<HoverButton*>(QStringLiteral("ligar_osc"))->click();
    auto* scope = static_cast<Base*>(player.ScopeWindow());
    ASSERT_NE(scope, nullptr);
    scope->StartButton().click();
    wave->Feed(std::vector<uint8_t>(Base::kBlockBytes, 128));
    drawn += testing::RunUntil([&] { return scope->BlocksCaptured() == 1; }, 1000);
    if (i % 2 == 0)
      scope->Command1().click();
    else
      player.findChild<HoverButton*>(QStringLiteral("desliga_osc"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  };
  for (int i = 0; i < 20; ++i) cycle(i);
  const long after20 = ResidentKb();
  for (int i = 20; i < 200; ++i) cycle(i);
  const long after200 = ResidentKb();
  std::printf("resident size: %ld KB after 20 openings, %ld KB after 200\n", after20, after200);
  EXPECT_EQ(drawn, 200);
  EXPECT_LT(after200 - after20, 300);
  player.close();
  platform::setWaveInBackend(nullptr);
  platform::setMediaEngine(nullptr);
}

}  // namespace
}  // namespace melvora
