// The wave-input service over the simulated backend: queue order, flags, notifications,
// stop/reset, refusals, the loss of a device and the swap of the backend.
#include "platform/wavein/wave_in.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/wave_in_sim.h"
#include "platform/wavein/wave_in_test_support.h"

using namespace melvora::platform;
using melvora::testing::DeliverPosted;

namespace {

// The header points into this object's own vector, so a Buffer must stay in place and outlive its
// time in the queue. In a copy, hdr.lpData would still point at the first object's bytes.
struct Buffer {
  std::vector<char> data;
  WAVEHDR hdr{};
  // The vector starts zero-filled, which lets a test tell bytes that were never written from
  // captured ones.
  explicit Buffer(DWORD size) : data(size) {
    hdr.lpData = data.data();
    hdr.dwBufferLength = size;
  }
};

// Each test gets one simulated device, with index 0, and a window whose procedure records what it
// receives. Posted messages reach that record only when DeliverPosted runs the event loop, so a
// test calls it before it looks at messages.
class WaveInSim : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_shared<SimulatedWaveIn>();
    sim->AddDevice("Microfone");
    setWaveInBackend(sim);
    window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    // The procedure captures the fixture, so the window must not outlive it. For MM_WIM_DATA the
    // kept lParam is the address of the returned header.
    SetWindowLongA(window, GWL_WNDPROC,
                   MakeWndProc([this](HWND, UINT m, WPARAM, LPARAM lp) -> LRESULT {
                     messages.emplace_back(m, lp);
                     return 0;
                   }));
  }
  void TearDown() override {
    // The window goes first, so anything the removal of the backend may still post has no window
    // to reach.
    DestroyWindow(window);
    setWaveInBackend(nullptr);
  }
  // The window handle is passed only with CALLBACK_WINDOW; other flags open with handle 0. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  HWAVEIN open(const WAVEFORMATEX& f, DWORD flags = CALLBACK_WINDOW) {
    HWAVEIN h = 0;
    EXPECT_EQ(waveInOpen(&h, 0, &f, flags == CALLBACK_WINDOW ? window : 0, 0, flags), 0u);
    return h;
  }
  // Prepares the buffers, starts the device and queues them in the order given.
  static void startWith(HWAVEIN h, std::initializer_list<Buffer*> buffers) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    for (Buffer* x : buffers) ASSERT_EQ(waveInPrepareHeader(h, &x->hdr, sizeof(WAVEHDR)), 0u);
    ASSERT_EQ(waveInStart(h), 0u);
    for (Buffer* x : buffers) ASSERT_EQ(waveInAddBuffer(h, &x->hdr, sizeof(WAVEHDR)), 0u);
  }
  // Resets, unprepares and closes.
  static void finish(HWAVEIN h, std::initializer_list<Buffer*> buffers) {
    // Reset must come first: while a buffer is still queued, both unprepare and close answer
    // WAVERR_STILLPLAYING.
    waveInReset(h);
    for (Buffer* x : buffers) waveInUnprepareHeader(h, &x->hdr, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(h), 0u);
  }
  // Returns the header addresses in order of arrival, so one comparison checks which buffers came
  // back, how often and in what order.
  std::vector<LPARAM> dataMessages() const {
    std::vector<LPARAM> out;
    for (auto& [m, lp] : messages)
      if (m == MM_WIM_DATA) out.push_back(lp);
    return out;
  }

  std::shared_ptr<SimulatedWaveIn> sim;
  HWND window = 0;
  std::vector<std::pair<UINT, LPARAM>> messages;
};

}  // namespace

TEST_F(WaveInSim, BuffersFillInQueueOrderAndEachIsReportedOnce) {
  // Two channels of 16 bits make 4-byte frames, so each 8-byte buffer holds two.
  HWAVEIN h = open(MakePCMFormat(44100, 2, 16));
  Buffer a(8), b(8), c(8);
  startWith(h, {&a, &b, &c});
  EXPECT_EQ(WaveHeaderFlags(a.hdr), WHDR_PREPARED | WHDR_INQUEUE);

  // 20 bytes: a and b fill, c holds 4.
  std::vector<uint8_t> bytes(20);
  // Each byte's value is its place in the stream: a gets 0 to 7, b gets 8 to 15 and c starts with
  // 16 to 19. A lost or repeated byte would shift these values.
  for (int i = 0; i < 20; ++i) bytes[i] = uint8_t(i);
  sim->Feed(bytes);
  EXPECT_EQ(WaveHeaderFlags(a.hdr), WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(a.hdr.dwBytesRecorded, 8u);
  EXPECT_EQ(b.hdr.dwBytesRecorded, 8u);
  EXPECT_EQ(WaveHeaderFlags(c.hdr) & WHDR_DONE, 0u);
  EXPECT_EQ(a.data[0], 0);
  EXPECT_EQ(b.data[0], 8);
  DeliverPosted();
  // One open message and two full buffers; c, still filling, has posted nothing.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].first, MM_WIM_OPEN);
  EXPECT_EQ(dataMessages(), (std::vector<LPARAM>{LPARAM(&a.hdr), LPARAM(&b.hdr)}));

  // A re-queued buffer goes to the back and loses its done mark.
  ASSERT_EQ(waveInAddBuffer(h, &a.hdr, sizeof(WAVEHDR)), 0u);
  EXPECT_EQ(WaveHeaderFlags(a.hdr) & WHDR_DONE, 0u);
  sim->Feed(std::vector<uint8_t>(8, 0x55));
  EXPECT_EQ(c.hdr.dwBytesRecorded, 8u);
  EXPECT_EQ(c.data[3], 19);
  EXPECT_EQ(c.data[4], 0x55);
  // Four of the 8 bytes just fed completed c and the other four went into a. The count in the
  // header, put back from 8 to 0 by the re-queueing, does not show them while a is still filling.
  EXPECT_EQ(a.hdr.dwBytesRecorded, 0u);  // re-queued at the back: nothing yet
  // With the four bytes already in a, these make up its 8.
  sim->Feed(std::vector<uint8_t>(4, 0x66));

  // Reset hands back the partly filled one with its bytes.
  ASSERT_EQ(waveInReset(h), 0u);
  EXPECT_EQ(a.hdr.dwBytesRecorded, 8u);
  // This drops only messages already delivered. Those for c and a are still posted and arrive with
  // the next call.
  messages.clear();
  DeliverPosted();
  // b was returned earlier and not queued again, so it is not reported a second time.
  EXPECT_EQ(dataMessages(), (std::vector<LPARAM>{LPARAM(&c.hdr), LPARAM(&a.hdr)}));
  for (Buffer* x : {&a, &b, &c}) EXPECT_EQ(waveInUnprepareHeader(h, &x->hdr, sizeof(WAVEHDR)), 0u);
  EXPECT_EQ(WaveHeaderFlags(a.hdr) & WHDR_PREPARED, 0u);
  EXPECT_EQ(waveInClose(h), 0u);
  messages.clear();
  DeliverPosted();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, MM_WIM_CLOSE);
}

TEST_F(WaveInSim, StopReturnsOnlyTheBufferBeingFilledAndNothingIsWrittenAfter) {
  HWAVEIN h = open(MakePCMFormat(8000, 1, 16));
  Buffer a(8), b(8);
  startWith(h, {&a, &b});
  // One 2-byte frame leaves a partly filled and b untouched, the two cases that stop treats
  // differently.
  sim->Feed(std::vector<uint8_t>(2, 1));
  ASSERT_EQ(waveInStop(h), 0u);
  EXPECT_EQ(WaveHeaderFlags(a.hdr) & WHDR_DONE, WHDR_DONE);
  EXPECT_EQ(a.hdr.dwBytesRecorded, 2u);
  EXPECT_EQ(WaveHeaderFlags(b.hdr) & WHDR_INQUEUE, WHDR_INQUEUE);
  sim->Feed(std::vector<uint8_t>(8, 2));  // stopped: ignored
  EXPECT_EQ(WaveHeaderFlags(b.hdr) & WHDR_DONE, 0u);
  // Still queued: cannot be unprepared, device cannot be closed.
  EXPECT_EQ(waveInUnprepareHeader(h, &b.hdr, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveInClose(h), WAVERR_STILLPLAYING);
  waveInReset(h);
  // An untouched buffer comes back from reset too, with a count of zero.
  EXPECT_EQ(b.hdr.dwBytesRecorded, 0u);
  waveInUnprepareHeader(h, &a.hdr, sizeof(WAVEHDR));
  waveInUnprepareHeader(h, &b.hdr, sizeof(WAVEHDR));
  EXPECT_EQ(waveInClose(h), 0u);
}

TEST_F(WaveInSim, CallbackNullPostsNothingAndThePollerSeesDone) {
  HWAVEIN h = open(MakePCMFormat(11025, 2, 8), CALLBACK_NULL);
  Buffer a(512);
  startWith(h, {&a});
  sim->Feed(std::vector<uint8_t>(512, 0x80));
  EXPECT_TRUE(WaveHeaderFlags(a.hdr) & WHDR_DONE);
  // The loop is run before the check, since an unwanted message would otherwise still be waiting
  // unseen. Not even the open is announced.
  DeliverPosted();
  EXPECT_TRUE(messages.empty());
  finish(h, {&a});
}

TEST_F(WaveInSim, RefusalsLeaveNothingOpen) {
  // A nonzero start value shows that a refused open sets the handle to 0.
  HWAVEIN h = 77;
  WAVEFORMATEX f = MakePCMFormat(44100, 2, 16);
  EXPECT_EQ(waveInOpen(&h, 5, &f, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(h, 0u);
  struct Case {
    const char* what;
    WAVEFORMATEX f;
  };
  WAVEFORMATEX badTag = f;
  badTag.wFormatTag = 2;
  WAVEFORMATEX badAlign = f;
  // Two channels of 16 bits need a block of 4 bytes, so 3 contradicts the other fields.
  badAlign.nBlockAlign = 3;
  WAVEFORMATEX badBits = MakePCMFormat(8000, 1, 24);
  WAVEFORMATEX badChannels = MakePCMFormat(8000, 6, 16);
  for (const Case& c : {Case{"tag", badTag}, Case{"align", badAlign}, Case{"bits", badBits},
                        Case{"channels", badChannels}}) {
    EXPECT_EQ(waveInOpen(&h, 0, &c.f, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT) << c.what;
  }
  EXPECT_EQ(waveInOpen(&h, 0, &f, 424242, 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInOpen(&h, 0, &f, 0, 0, 0x00030000), MMSYSERR_INVALFLAG);
  // Here the arguments are valid and the backend itself refuses; its error code reaches the caller
  // unchanged.
  sim->FailNextOpen(MMSYSERR_ALLOCATED);
  EXPECT_EQ(waveInOpen(&h, 0, &f, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  EXPECT_FALSE(sim->HasOpenStream());

  // Handle 0 and unprepared headers.
  Buffer a(8);
  EXPECT_EQ(waveInAddBuffer(0, &a.hdr, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  h = open(f, CALLBACK_NULL);
  EXPECT_EQ(waveInAddBuffer(h, &a.hdr, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
  EXPECT_EQ(waveInPrepareHeader(h, &a.hdr, 12), MMSYSERR_INVALPARAM);
  // The refused add left nothing in the queue, so close succeeds without a reset.
  EXPECT_EQ(waveInClose(h), 0u);
  EXPECT_EQ(waveInClose(h), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveInSim, BuffersHoldWholeFramesOnly) {
  HWAVEIN h = open(MakePCMFormat(44100, 2, 16));
  Buffer a(10), b(8);  // 10 bytes hold two 4-byte frames
  startWith(h, {&a, &b});
  std::vector<uint8_t> bytes(12);
  // Values start at 1, so a zero in a.data[8] means untouched. The ninth byte, value 9, opens b:
  // the two spare bytes of a cost no data.
  for (int i = 0; i < 12; ++i) bytes[i] = uint8_t(i + 1);
  sim->Feed(bytes);
  EXPECT_EQ(a.hdr.dwBytesRecorded, 8u);
  EXPECT_EQ(a.data[8], 0);  // never written
  EXPECT_EQ(b.data[0], 9);
  finish(h, {&a, &b});
}

TEST_F(WaveInSim, DataWithNoQueuedBufferCountsOneOverrunPerDrySpell) {
  HWAVEIN h = open(MakePCMFormat(8000, 1, 16));
  Buffer a(4);
  startWith(h, {&a});
  sim->Feed(std::vector<uint8_t>(4, 1));
  EXPECT_EQ(waveInOverruns(h), 0u);
  // Two feeds without a buffer are one dry spell and count once; queueing a buffer ends the spell.
  sim->Feed(std::vector<uint8_t>(4, 1));
  sim->Feed(std::vector<uint8_t>(4, 1));
  EXPECT_EQ(waveInOverruns(h), 1u);
  waveInAddBuffer(h, &a.hdr, sizeof(WAVEHDR));
  sim->Feed(std::vector<uint8_t>(6, 1));  // fills a, then drops 2
  EXPECT_EQ(waveInOverruns(h), 2u);
  uint64_t before = sim->TotalOverruns();
  finish(h, {&a});
  // The device's two overruns join the backend's total only while it is being finished, so the
  // total read just before does not include them.
  EXPECT_EQ(sim->TotalOverruns(), before + 2);
}

TEST_F(WaveInSim, ALostDeviceReturnsItsBuffersAndRefusesNewOnesButClosesNormally) {
  HWAVEIN h = open(MakePCMFormat(8000, 1, 16));
  Buffer a(8), b(8);
  startWith(h, {&a, &b});
  sim->Feed(std::vector<uint8_t>(2, 1));
  sim->LoseDevice();
  // No stop or reset was called: the loss itself hands back both buffers, the first with its 2
  // bytes.
  EXPECT_EQ(a.hdr.dwBytesRecorded, 2u);
  EXPECT_TRUE(WaveHeaderFlags(b.hdr) & WHDR_DONE);
  DeliverPosted();
  EXPECT_EQ(dataMessages(), (std::vector<LPARAM>{LPARAM(&a.hdr), LPARAM(&b.hdr)}));
  // The header is still prepared, so the refusal comes from the lost device and not from the
  // header's state.
  EXPECT_EQ(waveInAddBuffer(h, &a.hdr, sizeof(WAVEHDR)), MMSYSERR_NODRIVER);
  // Stop and reset still succeed, so a caller can run its usual shutdown after a loss.
  EXPECT_EQ(waveInStop(h), 0u);
  EXPECT_EQ(waveInReset(h), 0u);
  EXPECT_EQ(waveInUnprepareHeader(h, &a.hdr, sizeof(WAVEHDR)), 0u);
  EXPECT_EQ(waveInUnprepareHeader(h, &b.hdr, sizeof(WAVEHDR)), 0u);
  EXPECT_EQ(waveInClose(h), 0u);
}

TEST_F(WaveInSim, InstallingABackendClosesOpenDevicesAndHandsTheirBuffersBack) {
  HWAVEIN h = open(MakePCMFormat(8000, 1, 16));
  Buffer a(8), b(8);
  startWith(h, {&a, &b});
  sim->Feed(std::vector<uint8_t>(2, 1));
  DeliverPosted();
  // Drops the open message, so that what follows is only what the swap posts.
  messages.clear();
  auto other = std::make_shared<SimulatedWaveIn>();
  other->AddDevice("Outro");
  setWaveInBackend(other);
  EXPECT_FALSE(sim->HasOpenStream());
  // Both come back, the partly filled one with its bytes, and nothing is written after.
  EXPECT_EQ(WaveHeaderFlags(a.hdr), WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(a.hdr.dwBytesRecorded, 2u);
  EXPECT_EQ(WaveHeaderFlags(b.hdr), WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(b.hdr.dwBytesRecorded, 0u);
  DeliverPosted();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(dataMessages(), (std::vector<LPARAM>{LPARAM(&a.hdr), LPARAM(&b.hdr)}));
  // The close message comes last, after the window has been given both buffers.
  EXPECT_EQ(messages[2].first, MM_WIM_CLOSE);
  EXPECT_EQ(waveInClose(h), MMSYSERR_INVALHANDLE);
  // The count now comes from the new backend and its one device.
  EXPECT_EQ(waveInGetNumDevs(), 1u);
}
