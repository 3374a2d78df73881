// The capture engine over the simulated devices: selection, the run's steps and failure paths,
// the data path and its order, what StopRecord hands over, and the mixer input lines.
#include "capture/WaveInRecorder.h"

#include <cstring>

#include <gtest/gtest.h>

#include "capture_fixture.h"

using namespace melvora;
using namespace melvora::platform;
using melvora::testing::DeliverPosted;

namespace {

class Engine : public melvora::testing::CaptureFixture {
 protected:
  void SetUp() override {
    CaptureFixture::SetUp();
    wave->AddDevice("Placa de som");  // 0: has a mixer
    wave->AddDevice("USB sem mixer");  // 1: none
    MixerTopology t;
    t.name = "Mixer da placa";
    MixerDestinationDesc speakers;
    speakers.lineId = 0xFFFF0000;
    speakers.componentType = 4;
    speakers.name = "Alto-falantes";
    t.destinations.push_back(speakers);
    t.destinations.push_back(SimWaveInDestination(
        0xFFFF0001,
        {SimSourceLine(0x10, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "Microfone", 0x100),
         SimSourceLine(0x11, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, "Entrada de linha", 0x101),
         SimSourceLine(0x12, MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 2, "CD", 0x102)},
        kMux));
    mixer->AddMixer(0, t);
    mixer->Values(kMux) = {1, 0, 0};  // item 0 = the last line, "CD"
    mixer->Values(0x100) = {40000};
    mixer->Values(0x101) = {1000, 2000};
    mixer->Values(0x102) = {3000, 4000};

    rec = std::make_unique<WaveInRecorder>();
    rec->GotData = [this](std::vector<int16_t>& buf, int32_t len) {
      got.push_back({buf.data(), buf.size(), len, buf.empty() ? int16_t(0) : buf[0]});
      if (onData) onData();
    };
  }
  void TearDown() override {
    rec.reset();
    CaptureFixture::TearDown();
  }

  // Which slot a GotData came from.
  int slotOf(const int16_t* data) const {
    const auto& b = rec->Buffers();
    for (std::size_t i = 0; i < b.size(); ++i)
      if (b[i].Samples.data() == data) return int(i);
    return -1;
  }
  // Feeds n full buffers, buffer k holding the value first + k in every sample.
  void feedBuffers(int n, int16_t first = 1) {
    for (int k = 0; k < n; ++k)
      wave->FeedSamples(std::vector<int16_t>(std::size_t(rec->BufferSize() / 2), int16_t(first + k)));
  }

  static constexpr DWORD kMux = 0x200;
  struct Got {
    const int16_t* data;
    std::size_t size;
    int32_t len;
    int16_t first;
  };
  std::unique_ptr<WaveInRecorder> rec;
  std::vector<Got> got;
  std::function<void()> onData;
};

}  // namespace

TEST_F(Engine, StartsWithTheDefaults) {
  EXPECT_EQ(rec->BufferCount(), 5);
  EXPECT_EQ(rec->BufferSize(), 10240);
  EXPECT_EQ(rec->SelectedDevice(), -1);
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_EQ(rec->NotifyWindow(), 0u);
  EXPECT_EQ(rec->Mixer(), 0u);
  EXPECT_EQ(rec->DeviceCount(), 2);
}

TEST_F(Engine, SelectDeviceNeedsAValidIndexAndAMixer) {
  EXPECT_FALSE(rec->SelectDevice(0 - 1));
  EXPECT_FALSE(rec->SelectDevice(2));
  EXPECT_EQ(rec->SelectedDevice(), -1);
  ASSERT_TRUE(rec->SelectDevice(0));
  HMIXER m = rec->Mixer();
  EXPECT_NE(m, 0u);
  // Out of range: nothing changes, the mixer stays open.
  EXPECT_FALSE(rec->SelectDevice(-1));
  EXPECT_FALSE(rec->SelectDevice(rec->DeviceCount()));
  EXPECT_EQ(rec->SelectedDevice(), 0);
  EXPECT_EQ(rec->Mixer(), m);
  EXPECT_EQ(mixer->OpenCount(), 1);
  // A device without a mixer: refused, and the earlier selection is gone too.
  EXPECT_FALSE(rec->SelectDevice(1));
  EXPECT_EQ(rec->SelectedDevice(), -1);
  EXPECT_EQ(rec->Mixer(), 0u);
  EXPECT_EQ(mixer->OpenCount(), 0);
}

TEST_F(Engine, DeviceNamesComeWholeAndWithoutTrailingNuls) {
  const std::string name31 = "Entrada analógica da placa 123";  // 31 bytes with the accent
  ASSERT_EQ(name31.size(), 31u);
  SimulatedWaveIn::Device d;
  d.name = name31;
  int i31 = wave->AddDevice(d);
  SimulatedWaveIn::Device raw;
  raw.rawName = std::vector<char>(32, '\0');
  std::memcpy(raw.rawName.data(), "Mic", 3);
  int iraw = wave->AddDevice(raw);
  EXPECT_EQ(rec->DeviceName(i31), name31);
  EXPECT_EQ(rec->DeviceName(iraw), "Mic");
  EXPECT_EQ(rec->DeviceName(0), "Placa de som");
  EXPECT_EQ(rec->DeviceName(99), "");
  EXPECT_EQ(rec->DeviceName(-5), "");
}

TEST_F(Engine, StartRecordBeforeAnySelectionOpensTheMapperWithTheRunsFormat) {
  ASSERT_TRUE(rec->StartRecord(44100, 2));
  EXPECT_EQ(wave->LastOpenedDevice(), WAVE_MAPPER);
  WAVEFORMATEX f = wave->LastFormat();
  EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.nBlockAlign, 4);
  EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
  EXPECT_EQ(f.cbSize, 0);
  // Started before the buffers were queued; every slot points at its own storage.
  EXPECT_EQ(wave->Log(), (std::vector<std::string>{"open mapper", "start"}));
  ASSERT_EQ(rec->Buffers().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& b = rec->Buffers()[i];
    EXPECT_EQ(b.Samples.size(), 5120u);
    EXPECT_EQ(b.Header.lpData, reinterpret_cast<const char*>(b.Samples.data()));
    EXPECT_EQ(b.Header.dwBufferLength, 10240u);
    EXPECT_EQ(b.Header.dwUser, i);
    EXPECT_EQ(WaveHeaderFlags(b.Header), WHDR_PREPARED | WHDR_INQUEUE);
  }
  EXPECT_TRUE(rec->IsRecording());
  EXPECT_NE(rec->NotifyWindow(), 0u);
  ASSERT_TRUE(rec->SelectDevice(0));
  EXPECT_TRUE(rec->StopRecord());
  ASSERT_TRUE(rec->StartRecord(8000, 1));
  EXPECT_EQ(wave->LastOpenedDevice(), 0u);
  EXPECT_EQ(wave->LastFormat().nBlockAlign, 2);
  EXPECT_EQ(wave->LastFormat().nAvgBytesPerSec, 16000u);
  rec->StopRecord();
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Engine, GotDataSeesTheSlotsInRingOrderAndEachIsQueuedAgain) {
  ASSERT_TRUE(rec->StartRecord(44100, 2));
  feedBuffers(3, 1);
  EXPECT_TRUE(got.empty());  // only the UI loop raises GotData
  DeliverPosted();
  feedBuffers(5, 4);  // slots 3, 4 and the re-queued 0, 1, 2
  DeliverPosted();
  ASSERT_EQ(got.size(), 8u);
  const int wantSlots[] = {0, 1, 2, 3, 4, 0, 1, 2};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(slotOf(got[i].data), wantSlots[i]) << i;
    EXPECT_EQ(got[i].size, 5120u);
    EXPECT_EQ(got[i].len, 10240);
    EXPECT_EQ(got[i].first, int16_t(i + 1));
  }
  EXPECT_EQ(wave->TotalOverruns(), 0u);
  rec->StopRecord();
}

TEST_F(Engine, AShortBufferStillPassesTheWholeArray) {
  ASSERT_TRUE(rec->StartRecord(22050, 1));
  rec->GotData = [this](std::vector<int16_t>& buf, int32_t len) {
    got.push_back({buf.data(), buf.size(), len, buf[0]});
    len = 0;  // a copy: changing it has no effect on the engine
  };
  wave->FeedSamples(std::vector<int16_t>(50, 7));
  ASSERT_TRUE(rec->StopRecord());  // the partial buffer comes back and is delivered by the stop
  ASSERT_TRUE(rec->StartRecord(22050, 1));
  wave->FeedSamples(std::vector<int16_t>(60, 8));
  wave->LoseDevice();  // the partial buffer and the four empty ones come back
  DeliverPosted();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].len, 100);
  EXPECT_EQ(got[1].len, 120);
  for (const auto& g : got) EXPECT_EQ(g.size, 5120u);
  EXPECT_EQ(got[0].first, 7);
  EXPECT_EQ(got[1].first, 8);
}

// A device that goes away mid-run: what it still held reaches GotData, the empty buffers it
// hands back do not, and the engine ends the run itself and says so once.
TEST_F(Engine, AVanishedDeviceEndsTheRunAndIsReported) {
  struct Case {
    const char* name;
    int fullBefore;      // whole buffers captured before the loss
    int partialSamples;  // samples in the buffer being filled
    bool deliverFirst;   // the full buffers were delivered before the device went away
  };
  const Case cases[] = {{"partial only", 0, 50, false},
                        {"full ones pending", 2, 30, false},
                        {"full ones delivered", 3, 0, true},
                        {"whole ring pending", 5, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.clear();
    int lostCalls = 0;
    bool idleWhenReported = false;
    rec->DeviceLost = [&] {
      ++lostCalls;
      idleWhenReported = !rec->IsRecording();
    };
    ASSERT_TRUE(rec->StartRecord(44100, 2));
    feedBuffers(c.fullBefore, 1);
    if (c.deliverFirst) DeliverPosted();
    if (c.partialSamples > 0) wave->FeedSamples(std::vector<int16_t>(std::size_t(c.partialSamples), 9));
    wave->LoseDevice();
    DeliverPosted();
    const std::size_t withData = std::size_t(c.fullBefore) + (c.partialSamples > 0 ? 1 : 0);
    ASSERT_EQ(got.size(), withData);
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].len, i < std::size_t(c.fullBefore) ? 10240 : c.partialSamples * 2) << i;
    EXPECT_EQ(lostCalls, 1);
    EXPECT_TRUE(idleWhenReported);
    EXPECT_FALSE(rec->IsRecording());
    EXPECT_FALSE(wave->HasOpenStream());
    EXPECT_EQ(rec->NotifyWindow(), 0u);
    // A new run on a device that is there again works as ever.
    wave->ClearLog();
    ASSERT_TRUE(rec->StartRecord(44100, 2));
    feedBuffers(1, 4);
    DeliverPosted();
    EXPECT_EQ(got.size(), withData + 1);
    EXPECT_TRUE(rec->StopRecord());
    EXPECT_EQ(lostCalls, 1);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Engine, StopRecordWhileIdleChangesNothing) {
  ASSERT_TRUE(rec->SelectDevice(0));
  EXPECT_TRUE(rec->StopRecord());
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_EQ(rec->SelectedDevice(), 0);
  EXPECT_NE(rec->Mixer(), 0u);
  EXPECT_TRUE(rec->Buffers().empty());
  EXPECT_TRUE(wave->Log().empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(logEntries.empty());
}

// A stop keeps what was captured up to it: the full buffers whose notification is still on
// its way and the part of the buffer being filled reach GotData before StopRecord returns, in
// capture order (round the ring), with their byte counts, while the run still counts as
// recording; nothing comes after.
TEST_F(Engine, StopRecordHandsOverEverythingCapturedUpToIt) {
  struct Case {
    const char* name;
    int delivered;       // whole buffers handled before the stop
    int pending;         // whole buffers filled after those, not handled yet
    int partialSamples;  // in the buffer being filled at the stop
  };
  const Case cases[] = {{"partial only", 0, 0, 100},
                        {"pending and partial", 0, 2, 100},
                        {"round the ring", 3, 3, 7},
                        {"whole ring pending", 0, 5, 0},
                        {"nothing", 2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.clear();
    std::vector<bool> recordingWhenRaised;
    onData = [&] { recordingWhenRaised.push_back(rec->IsRecording()); };
    ASSERT_TRUE(rec->StartRecord(44100, 2));
    feedBuffers(c.delivered, 1);
    DeliverPosted();
    feedBuffers(c.pending, int16_t(1 + c.delivered));
    if (c.partialSamples > 0)
      wave->FeedSamples(std::vector<int16_t>(std::size_t(c.partialSamples), int16_t(1 + c.delivered + c.pending)));
    EXPECT_TRUE(rec->StopRecord());
    const std::size_t total = std::size_t(c.delivered + c.pending + (c.partialSamples > 0 ? 1 : 0));
    ASSERT_EQ(got.size(), total);
    for (std::size_t i = 0; i < total; ++i) {
      EXPECT_EQ(slotOf(got[i].data), int(i % 5)) << i;
      EXPECT_EQ(got[i].first, int16_t(i + 1)) << i;
      const bool partial = i + 1 == total && c.partialSamples > 0;
      EXPECT_EQ(got[i].len, partial ? c.partialSamples * 2 : 10240) << i;
      EXPECT_TRUE(recordingWhenRaised[i]) << i;
    }
    DeliverPosted();  // the notifications still queued for the old window
    EXPECT_EQ(got.size(), total);
    EXPECT_FALSE(rec->IsRecording());
    EXPECT_FALSE(wave->HasOpenStream());
    for (const auto& b : rec->Buffers()) EXPECT_EQ(WaveHeaderFlags(b.Header) & WHDR_PREPARED, 0u);
    EXPECT_EQ(rec->Buffers().size(), 5u);  // kept until the next run
  }
  EXPECT_TRUE(boxes.empty());
}

// A handler that stops, or stops and starts again, while the stop hands over the rest ends
// the handing over there; the engine is left as that handler made it.
TEST_F(Engine, AHandlerThatStopsDuringTheStopEndsItThere) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "stop and start" : "stop");
    got.clear();
    ASSERT_TRUE(rec->StartRecord(44100, 2));
    feedBuffers(2, 1);
    wave->FeedSamples(std::vector<int16_t>(50, 3));
    onData = [&] {
      onData = nullptr;
      rec->StopRecord();
      if (restart) rec->StartRecord(8000, 1);
    };
    EXPECT_TRUE(rec->StopRecord());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(rec->IsRecording(), restart);
    DeliverPosted();
    if (restart) {
      EXPECT_NE(rec->NotifyWindow(), 0u);
      feedBuffers(1, 9);
      DeliverPosted();
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[1].first, 9);
      EXPECT_TRUE(rec->StopRecord());
    }
    EXPECT_EQ(got.size(), restart ? 2u : 1u);
    EXPECT_FALSE(rec->IsRecording());
    EXPECT_FALSE(wave->HasOpenStream());
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Engine, StopRecordInsideGotDataEndsTheRunAtOnce) {
  ASSERT_TRUE(rec->StartRecord(44100, 2));
  onData = [this] { rec->StopRecord(); };
  feedBuffers(3);
  DeliverPosted();
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_EQ(rec->Buffers().size(), 5u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Engine, ASecondRunRebuildsTheRingAndUsesANewWindow) {
  ASSERT_TRUE(rec->StartRecord(44100, 2));
  HWND first = rec->NotifyWindow();
  rec->StopRecord();
  rec->BufferCount(3);
  rec->BufferSize(2048);
  ASSERT_TRUE(rec->StartRecord(44100, 2));
  HWND second = rec->NotifyWindow();
  EXPECT_NE(first, second);
  EXPECT_TRUE(IsWindow(first));  // left behind, idle
  ASSERT_EQ(rec->Buffers().size(), 3u);
  for (const auto& b : rec->Buffers()) {
    EXPECT_EQ(b.Samples.size(), 1024u);
    EXPECT_EQ(b.Header.dwBufferLength, 2048u);
  }
  // A message that reaches the old window is not given to the engine.
  PostMessageA(first, MM_WIM_DATA, 0, LPARAM(&rec->Buffers()[0].Header));
  DeliverPosted();
  EXPECT_TRUE(got.empty());
  feedBuffers(1);
  DeliverPosted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].len, 2048);
  // Neither is an unknown address read.
  int16_t stray[16] = {};
  PostMessageA(second, MM_WIM_DATA, 0, LPARAM(stray));
  PostMessageA(second, MM_WIM_DATA, 0, 0);
  DeliverPosted();
  EXPECT_EQ(got.size(), 1u);
  rec->StopRecord();
}

TEST_F(Engine, StartRecordWhileRecordingIsRefusedAndChangesNothing) {
  ASSERT_TRUE(rec->StartRecord(44100, 2));
  const int16_t* data0 = rec->Buffers()[0].Samples.data();
  HWND w = rec->NotifyWindow();
  rec->BufferCount(2);
  EXPECT_FALSE(rec->StartRecord(8000, 1));
  EXPECT_TRUE(rec->IsRecording());
  EXPECT_EQ(rec->Buffers().size(), 5u);
  EXPECT_EQ(rec->Buffers()[0].Samples.data(), data0);
  EXPECT_EQ(rec->NotifyWindow(), w);
  feedBuffers(1);
  DeliverPosted();
  EXPECT_EQ(got.size(), 1u);
  rec->StopRecord();
}

TEST_F(Engine, FailedStartsLeaveTheEngineIdleWithTheWindowReleased) {
  wave->FailNextOpen(MMSYSERR_ALLOCATED);
  EXPECT_FALSE(rec->StartRecord(44100, 2));
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_EQ(rec->NotifyWindow(), 0u);
  EXPECT_EQ(rec->Interception().RegistrySize(), 0u);

  wave->FailNextStart(MMSYSERR_ERROR);
  EXPECT_FALSE(rec->StartRecord(44100, 2));
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_FALSE(wave->HasOpenStream());
  for (const auto& b : rec->Buffers()) EXPECT_EQ(WaveHeaderFlags(b.Header) & WHDR_PREPARED, 0u);

  rec->BufferSize(0);  // nothing to prepare: the first preparation fails
  EXPECT_FALSE(rec->StartRecord(44100, 2));
  EXPECT_FALSE(wave->HasOpenStream());
  EXPECT_EQ(rec->NotifyWindow(), 0u);
  EXPECT_TRUE(boxes.empty());

  rec->BufferSize(10240);
  EXPECT_TRUE(rec->StartRecord(44100, 2));  // and the next run works
  rec->StopRecord();
}

TEST_F(Engine, AnOddBufferSizeNeverLetsTheDeviceWritePastTheSamples) {
  rec->BufferSize(11);
  ASSERT_TRUE(rec->StartRecord(8000, 1));
  EXPECT_EQ(rec->Buffers()[0].Samples.size(), 5u);
  EXPECT_EQ(rec->Buffers()[0].Header.dwBufferLength, 10u);
  feedBuffers(1);  // 5 samples
  DeliverPosted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].len, 10);
  rec->StopRecord();
}

TEST_F(Engine, DestroyingARecordingEngineStopsItAndClosesItsMixer) {
  ASSERT_TRUE(rec->SelectDevice(0));
  ASSERT_TRUE(rec->StartRecord(44100, 2));
  feedBuffers(1);
  rec.reset();
  DeliverPosted();
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(wave->HasOpenStream());
  EXPECT_EQ(mixer->OpenCount(), 0);
}

// ---- input lines ----

TEST_F(Engine, LinesMapToItemsInReverse) {
  EXPECT_EQ(rec->MixerLineCount(), 0);  // no device yet
  EXPECT_EQ(rec->MixerLineName(0), "");
  EXPECT_FALSE(rec->SelectMixerLine(0));
  ASSERT_TRUE(rec->SelectDevice(0));
  EXPECT_EQ(rec->MixerLineCount(), 3);
  std::string name = rec->MixerLineName(1);
  EXPECT_EQ(name.size(), 64u);
  EXPECT_EQ(name.substr(0, name.find('\0')), "Entrada de linha");
  EXPECT_EQ(rec->SelectedMixerLine(), 2);  // item 0 marked
  EXPECT_EQ(rec->MixerLineType(-1), rec->MixerLineType(rec->SelectedMixerLine()));
  EXPECT_EQ(rec->MixerLineType(-1), int32_t(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC));
  EXPECT_EQ(rec->MixerLineType(0), int32_t(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE));

  mixer->ClearWrites();
  EXPECT_TRUE(rec->SelectMixerLine(0));
  EXPECT_EQ(mixer->Values(kMux), (std::vector<uint32_t>{0, 0, 1}));
  EXPECT_EQ(rec->SelectedMixerLine(), 0);
  EXPECT_EQ(mixer->Writes().size(), 1u);

  // Items not below the count (and those past the first) write nothing and still succeed.
  mixer->ClearWrites();
  EXPECT_TRUE(rec->SelectMixerLine(-1));  // item 3
  EXPECT_TRUE(rec->SelectMixerLine(3));   // item -1
  EXPECT_TRUE(mixer->Writes().empty());
  EXPECT_EQ(mixer->Values(kMux), (std::vector<uint32_t>{0, 0, 1}));

  // No item marked: the last line.
  mixer->Values(kMux) = {0, 0, 0};
  EXPECT_EQ(rec->SelectedMixerLine(), 2);
}

TEST_F(Engine, VolumeGoesToTheSelectedLineMonoOnceStereoTwice) {
  ASSERT_TRUE(rec->SelectDevice(0));
  ASSERT_TRUE(rec->SelectMixerLine(0));  // mono microphone
  EXPECT_EQ(rec->MixerLineVolume(), 40000);
  mixer->ClearWrites();
  rec->MixerLineVolume(12345);
  ASSERT_EQ(mixer->Writes().size(), 1u);
  EXPECT_EQ(mixer->Writes()[0].controlId, 0x100u);
  EXPECT_EQ(mixer->Writes()[0].values, std::vector<uint32_t>{12345});

  ASSERT_TRUE(rec->SelectMixerLine(1));  // stereo line in
  EXPECT_EQ(rec->MixerLineVolume(), 1000);  // the left channel
  mixer->ClearWrites();
  rec->MixerLineVolume(65535);
  ASSERT_EQ(mixer->Writes().size(), 1u);
  EXPECT_EQ(mixer->Writes()[0].controlId, 0x101u);
  EXPECT_EQ(mixer->Writes()[0].values, (std::vector<uint32_t>{65535, 65535}));
  EXPECT_EQ(rec->MixerLineVolume(), 65535);
}

TEST_F(Engine, AMixerWithoutAWaveInDestinationHasNoLines) {
  MixerTopology t;
  t.name = "Só saída";
  MixerDestinationDesc out;
  out.lineId = 1;
  out.componentType = 4;
  out.controls.push_back(MixerControlDesc{0x300, MIXERCONTROL_CONTROLTYPE_MUX, 2, "Mux"});
  t.destinations.push_back(out);
  wave->AddDevice("Só saída");
  mixer->AddMixer(2, t);
  mixer->Values(0x300) = {0, 1};
  ASSERT_TRUE(rec->SelectDevice(2));
  mixer->ClearWrites();
  EXPECT_EQ(rec->MixerLineCount(), 0);
  EXPECT_EQ(rec->MixerLineName(0), "");
  EXPECT_EQ(rec->MixerLineType(0), 0);
  EXPECT_EQ(rec->MixerLineVolume(), 0);
  rec->MixerLineVolume(100);
  EXPECT_TRUE(rec->SelectMixerLine(0));
  EXPECT_TRUE(mixer->Writes().empty());
  EXPECT_EQ(mixer->Values(0x300), (std::vector<uint32_t>{0, 1}));
}

// The selection is found and written wherever the capture destination stands in the list
// (PulseAudio mixers number it 0) and whichever selection kind it carries.
TEST_F(Engine, SelectionWorksWhateverTheCaptureDestinationsIndexAndKind) {
  struct Case {
    const char* what;
    int destinationsBefore;
    DWORD muxType;
  };
  for (const Case& c : {Case{"first, single-select", 0, MIXERCONTROL_CONTROLTYPE_MUX},
                        Case{"second, single-select", 1, MIXERCONTROL_CONTROLTYPE_MUX},
                        Case{"third, multiple-select", 2, MIXERCONTROL_CONTROLTYPE_MIXER}}) {
    SCOPED_TRACE(c.what);
    const DWORD mux = 0x400 + DWORD(c.destinationsBefore);
    MixerTopology t;
    for (int i = 0; i < c.destinationsBefore; ++i) {
      MixerDestinationDesc out;
      out.lineId = 0xFFFF0100 + DWORD(i);
      out.componentType = 4;
      t.destinations.push_back(out);
    }
    t.destinations.push_back(SimWaveInDestination(
        0xFFFF0200,
        {SimSourceLine(0x20, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "Microfone", 0x120),
         SimSourceLine(0x21, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, "Linha", 0x121),
         SimSourceLine(0x22, MIXERLINE_COMPONENTTYPE_SRC_ANALOG, 2, "Aux", 0x122)},
        mux, c.muxType));
    const int dev = wave->AddDevice(c.what);
    mixer->AddMixer(dev, t);
    mixer->Values(mux) = {1, 0, 0};
    ASSERT_TRUE(rec->SelectDevice(dev));
    EXPECT_EQ(rec->MixerLineCount(), 3);
    EXPECT_EQ(rec->SelectedMixerLine(), 2);
    mixer->ClearWrites();
    EXPECT_TRUE(rec->SelectMixerLine(0));
    ASSERT_EQ(mixer->Writes().size(), 1u);
    EXPECT_EQ(mixer->Writes()[0].controlId, mux);
    EXPECT_EQ(mixer->Values(mux), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(rec->SelectedMixerLine(), 0);
    EXPECT_EQ(rec->MixerLineType(-1), int32_t(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE));
  }
}

TEST_F(Engine, ALineWithoutAVolumeControlReadsZeroAndTakesNoWrite) {
  MixerTopology t;
  t.destinations.push_back(SimWaveInDestination(
      0xFFFF0300, {SimSourceLine(0x30, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, "Linha", 0)}, 0x500));
  const int dev = wave->AddDevice("Sem volume");
  mixer->AddMixer(dev, t);
  mixer->Values(0x500) = {1};
  ASSERT_TRUE(rec->SelectDevice(dev));
  EXPECT_EQ(rec->SelectedMixerLine(), 0);
  EXPECT_EQ(rec->MixerLineVolume(), 0);
  mixer->ClearWrites();
  rec->MixerLineVolume(30000);
  EXPECT_TRUE(mixer->Writes().empty());
}

// A handler that stops and starts a new, smaller run rebuilds the ring under the delivery:
// the slot it was handed is no longer the engine's to queue; the new ring is
// queued once and delivers from its own slot 0.
TEST_F(Engine, AHandlerThatStartsANewRunDoesNotQueueTheOldSlot) {
  ASSERT_TRUE(rec->StartRecord(44100, 2));
  onData = [this] {
    if (got.size() != 4) return;
    rec->StopRecord();
    rec->BufferCount(2);
    ASSERT_TRUE(rec->StartRecord(44100, 2));
  };
  feedBuffers(4);  // the fourth GotData comes from slot 3, past the new ring's end
  DeliverPosted();
  ASSERT_EQ(got.size(), 4u);
  ASSERT_EQ(rec->Buffers().size(), 2u);
  for (const auto& b : rec->Buffers())
    EXPECT_EQ(WaveHeaderFlags(b.Header), WHDR_PREPARED | WHDR_INQUEUE);
  onData = nullptr;
  feedBuffers(2, 10);
  DeliverPosted();  // both slots come back and are queued again
  feedBuffers(1, 12);
  DeliverPosted();
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(slotOf(got[4].data), 0);
  EXPECT_EQ(slotOf(got[5].data), 1);
  EXPECT_EQ(slotOf(got[6].data), 0);
  EXPECT_EQ(got[6].first, 12);
  rec->StopRecord();
}
