#include "dsp/clsDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dsp/BandLanes.h"
#include "dsp/Fixtures.h"
#include "platform/core/error.h"

namespace melvora {
namespace {

std::vector<int16_t> Noise(std::size_t n, unsigned seed, int peak = 32767) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(-peak - 1, peak);
  std::vector<int16_t> v(n);
  for (auto& s : v) s = static_cast<int16_t>(dist(gen));
  v[0] = -32768;
  v[n / 2] = 32767;
  return v;
}

clsDSP Ready(int32_t rate, int16_t channels, int32_t effects) {
  clsDSP d;
  d.samplerate(rate);
  d.Channels(channels);
  d.EffectsUsed(effects);
  return d;
}

void ExpectError(const std::function<void()>& call, int number, const char* text) {
  try {
    call();
    ADD_FAILURE() << "no error, expected " << text;
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), number);
    EXPECT_STREQ(e.what(), text);
  }
}

TEST(clsDSP, StartsWithTheDocumentedDefaults) {
  clsDSP d;
  EXPECT_EQ(d.samplerate(), 0);
  EXPECT_EQ(d.Channels(), 0);
  EXPECT_EQ(d.EffectsUsed(), 0);
  EXPECT_EQ(d.EchoLength(), 100);
  EXPECT_EQ(d.EchoAmp(), 0.4f);
  EXPECT_EQ(d.AmplifyDB(), 3);
  EXPECT_EQ(d.PhaseShiftDry(), 1.0f);
  EXPECT_EQ(d.PhaseShiftWet(), 1.0f);
  EXPECT_EQ(d.PhaseShiftFeedback(), 0.5f);
  EXPECT_EQ(d.PhaseShiftSweepRate(), 1.0f);
  EXPECT_EQ(d.PhaseShiftSweepRange(), 4.0f);
  EXPECT_EQ(d.PhaseShiftFrequency(), 100.0f);
  EXPECT_EQ(d.EqualizerBands(), 7);
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(d.EqualizerBandGainDB(i), 0.0f);
    EXPECT_EQ(d.EqualizerBandFrequency(i), 0);
  }
}

// Before both rate and channels are known, and with no effect bit, blocks pass untouched.
TEST(clsDSP, NothingRunsUntilRateAndChannelsAreSetOrWithoutBits) {
  const auto input = Noise(2000, 1);
  {
    clsDSP d;
    d.EffectsUsed(15);
    auto b = input;
    d.ProcessSamples(b);
    EXPECT_EQ(b, input);
    d.samplerate(44100);  // channels still unknown
    d.ProcessSamples(b);
    EXPECT_EQ(b, input);
  }
  {
    clsDSP d;
    d.EffectsUsed(15);
    d.Channels(2);  // rate still unknown
    auto b = input;
    d.ProcessSamples(b);
    EXPECT_EQ(b, input);
  }
  {
    clsDSP d = Ready(44100, 2, 0);
    d.EffectsUsed(16 | 32 | 1024);  // unknown bits are stored and ignored
    EXPECT_EQ(d.EffectsUsed(), 16 | 32 | 1024);
    auto b = input;
    d.ProcessSamples(b);
    EXPECT_EQ(b, input);
  }
}

TEST(clsDSP, RangeChecksRefuseAndKeepState) {
  clsDSP d = Ready(22050, 1, clsDSP::kEcho);
  d.EqualizerBandGainDB(2, 5.0f);
  for (int32_t bad : {0, -1, 96001}) {
    ExpectError([&] { d.samplerate(bad); }, 32000, "invalid samplerate");
  }
  for (int16_t bad : {int16_t{0}, int16_t{3}, int16_t{-1}}) {
    ExpectError([&] { d.Channels(bad); }, 32000, "invalid channels");
  }
  for (int32_t bad : {0, 11, -3}) {
    ExpectError([&] { d.EqualizerBands(bad); }, 32000, "Out Of Bounds!");
  }
  EXPECT_EQ(d.samplerate(), 22050);
  EXPECT_EQ(d.Channels(), 1);
  EXPECT_EQ(d.EqualizerBands(), 7);
  EXPECT_EQ(d.EqualizerBandGainDB(2), 5.0f);
  EXPECT_EQ(d.EqualizerBandFrequency(6), 7350);

  d.samplerate(96000);
  EXPECT_EQ(d.samplerate(), 96000);
  d.samplerate(1);
  EXPECT_EQ(d.samplerate(), 1);
}

TEST(clsDSP, BandIndexOutsideTheBandsIsSubscriptOutOfRange) {
  clsDSP d;
  d.EqualizerBands(5);
  for (int32_t bad : {-1, 5, 7}) {
    ExpectError([&] { (void)d.EqualizerBandGainDB(bad); }, 9, "Subscript out of range");
    ExpectError([&] { d.EqualizerBandGainDB(bad, 3.0f); }, 9, "Subscript out of range");
    ExpectError([&] { (void)d.EqualizerBandFrequency(bad); }, 9, "Subscript out of range");
  }
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(d.EqualizerBandGainDB(i), 0.0f);
}

TEST(clsDSP, AmplifierUnityAndClipping) {
  const auto input = Noise(3000, 2);
  clsDSP d = Ready(44100, 2, clsDSP::kAmplify);
  d.AmplifyDB(0);
  auto b = input;
  d.ProcessSamples(b);
  EXPECT_EQ(b, input);

  d.AmplifyDB(6);
  std::vector<int16_t> loud = {20000, -20000, 100, -101, 0};
  d.ProcessSamples(loud);
  // 10^(6/20) as a float is 1.9952623: 100 -> 199.52623, -101 -> -201.52149
  EXPECT_EQ(loud, (std::vector<int16_t>{32767, -32768, 200, -202, 0}));
}

// L = 4000 / 1000 * 1 = 4 samples, gain 0.5: each repeat halves, rounded half to even.
TEST(clsDSP, EchoImpulseTrainAt4000Hz) {
  clsDSP d = Ready(4000, 1, clsDSP::kEcho);
  d.EchoLength(1);
  d.EchoAmp(0.5f);
  std::vector<int16_t> b(80, 0);
  b[0] = 10000;
  d.ProcessSamples(b);
  std::vector<int16_t> expected(80, 0);
  const int16_t train[] = {10000, 5000, 2500, 1250, 625, 312, 156, 78, 39, 20, 10, 5, 2, 1};
  for (int i = 0; i < 14; ++i) expected[4 * i] = train[i];
  EXPECT_EQ(b, expected);
}

TEST(clsDSP, EchoAmpIsCappedAndEveryEchoWriteSilencesTheTail) {
  clsDSP d = Ready(4000, 1, clsDSP::kEcho);
  d.EchoAmp(2.0f);
  EXPECT_EQ(d.EchoAmp(), 0.9f);
  d.EchoAmp(0.9f);
  EXPECT_EQ(d.EchoAmp(), 0.9f);
  d.EchoAmp(0.5f);
  d.EchoLength(1);
  std::vector<int16_t> impulse = {10000, 0};
  d.ProcessSamples(impulse);  // the tail 5000 is now waiting in the line

  using Setter = std::function<void(clsDSP&)>;
  for (const Setter& reset : {Setter([](clsDSP& x) { x.EchoLength(1); }),
                              Setter([](clsDSP& x) { x.EchoAmp(0.5f); }),
                              Setter([](clsDSP& x) { x.samplerate(4000); }),
                              Setter([](clsDSP& x) { x.Channels(1); })}) {
    clsDSP copy = d;
    reset(copy);
    std::vector<int16_t> quiet(12, 0);
    copy.ProcessSamples(quiet);
    EXPECT_EQ(quiet, std::vector<int16_t>(12, 0));
  }
  // Without a reset the tail arrives four samples after the impulse.
  std::vector<int16_t> rest(4, 0);
  d.ProcessSamples(rest);
  EXPECT_EQ(rest, (std::vector<int16_t>{0, 0, 5000, 0}));
}

// Fewer than one sample of delay keeps no line: the echo passes samples through.
TEST(clsDSP, EchoShorterThanOneSamplePassesThrough) {
  const auto input = Noise(500, 3);
  for (int32_t length : {0, -5}) {
    clsDSP d = Ready(8000, 1, clsDSP::kEcho);
    d.EchoLength(length);
    auto b = input;
    d.ProcessSamples(b);
    EXPECT_EQ(b, input) << length;
  }
  clsDSP low = Ready(400, 1, clsDSP::kEcho);  // 400 / 1000 * 1 = 0.4, rounds to 0
  low.EchoLength(1);
  auto b = input;
  low.ProcessSamples(b);
  EXPECT_EQ(b, input);
}

// With a gain of -1 the feedback of -32768 would be 32768: the line stores 32767 instead.
TEST(clsDSP, NegativeEchoGainIsClippedInTheLine) {
  clsDSP d = Ready(4000, 1, clsDSP::kEcho);
  d.EchoLength(1);
  d.EchoAmp(-1.0f);
  EXPECT_EQ(d.EchoAmp(), -1.0f);
  std::vector<int16_t> b = {-32768, 1000, 0, 0, 0, 0, 0, 0, 0};
  d.ProcessSamples(b);
  // index 4: 0 + 32767; index 5: 0 - 1000; index 8: 0 - 32767
  EXPECT_EQ(b, (std::vector<int16_t>{-32768, 1000, 0, 0, 32767, -1000, 0, 0, -32767}));
}

// A cleared bit keeps the effect's state: the echo tail resumes when the bit returns.
TEST(clsDSP, ClearedBitKeepsEffectState) {
  clsDSP d = Ready(4000, 1, clsDSP::kEcho);
  d.EchoLength(1);
  d.EchoAmp(0.5f);
  std::vector<int16_t> b = {10000, 0};
  d.ProcessSamples(b);
  d.EffectsUsed(0);
  std::vector<int16_t> off(7, 0);
  d.ProcessSamples(off);
  EXPECT_EQ(off, std::vector<int16_t>(7, 0));
  d.EffectsUsed(clsDSP::kEcho);
  std::vector<int16_t> on(4, 0);
  d.ProcessSamples(on);
  EXPECT_EQ(on, (std::vector<int16_t>{0, 0, 5000, 0}));
}

TEST(clsDSP, EqualizerAtZeroDecibelsLeavesBlocksUnchanged) {
  for (int32_t rate : {8000, 11025, 22050, 44100, 96000}) {
    clsDSP d = Ready(rate, 2, clsDSP::kEqualizer);
    for (int block = 0; block < 3; ++block) {
      const auto input = Noise(5120, 40 + block);
      auto b = input;
      d.ProcessSamples(b);
      EXPECT_EQ(b, input) << rate;
    }
  }
}

TEST(clsDSP, EqualizerCentresFollowTheLogarithmicSpacing) {
  // The default seven bands at the four capture rates.
  const std::vector<std::pair<int32_t, std::vector<int32_t>>> table = {
      {8000, {80, 144, 257, 462, 829, 1487, 2667}},
      {11025, {80, 151, 287, 542, 1026, 1942, 3675}},
      {22050, {80, 170, 361, 767, 1629, 3460, 7350}},
      {44100, {80, 191, 455, 1084, 2586, 6165, 14700}}};
  for (const auto& [rate, centres] : table) {
    clsDSP d;
    d.samplerate(rate);
    EXPECT_EQ(d.EqualizerBandFrequency(6), 0);  // set up only once the channels are known too
    d.Channels(1);
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(d.EqualizerBandFrequency(i), centres[i]) << rate;
  }
  // Other band counts, from the fixture script.
  const auto records = testing::ReadFixture("eq_centres.txt");
  ASSERT_EQ(records.size(), 20u);
  for (const auto& r : records) {
    clsDSP d;
    d.EqualizerBands(static_cast<int32_t>(r.I(1)));
    d.samplerate(static_cast<int32_t>(r.I(0)));
    d.Channels(2);
    for (int32_t i = 0; i < d.EqualizerBands(); ++i) {
      EXPECT_EQ(d.EqualizerBandFrequency(i), r.I(2 + i)) << r.values[0] << " Hz, " << r.values[1] << " bands";
    }
  }
}

TEST(clsDSP, WritingBandCountResetsGainsAndCentres) {
  clsDSP d;
  d.samplerate(44100);
  d.EqualizerBandGainDB(3, 9.0f);
  d.EqualizerBands(5);
  ASSERT_EQ(d.EqualizerBands(), 5);
  const int32_t five[] = {80, 295, 1084, 3993, 14700};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.EqualizerBandGainDB(i), 0.0f);
    EXPECT_EQ(d.EqualizerBandFrequency(i), five[i]);
  }
  d.EqualizerBands(10);
  const int32_t ten[] = {80, 143, 255, 455, 812, 1449, 2586, 4615, 8236, 14700};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(d.EqualizerBandFrequency(i), ten[i]);

  d.EqualizerBands(1);  // a single band sits at 80 Hz
  EXPECT_EQ(d.EqualizerBandFrequency(0), 80);
  clsDSP unset;
  unset.EqualizerBands(4);  // no rate yet: no set-up, centres 0
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(unset.EqualizerBandFrequency(i), 0);
}

// At a 1 Hz rate a third of the rate rounds to 0 Hz and no band has a centre; the chain must
// still accept the rate and process blocks without faulting.
TEST(clsDSP, EqualizerAtOneHertzDoesNotFault) {
  clsDSP d = Ready(1, 1, 15);
  EXPECT_EQ(d.EqualizerBandFrequency(0), 80);
  for (int32_t i = 1; i < 7; ++i) EXPECT_EQ(d.EqualizerBandFrequency(i), 0);
  auto b = Noise(256, 9);
  d.ProcessSamples(b);
  EXPECT_EQ(b.size(), 256u);
}

// Up to 241 Hz (a rate the recorder's box takes when typed) a third of the rate does not lie
// above the lowest centre, 80 Hz: the centres run downwards, the first stands above half the
// rate and the bandwidth is not positive, so the designs are unstable or not numbers at all.
// Those bands stay out of the chain (their centres still read as laid out) instead of filling
// the block with full-scale clipping and then silence for the rest of the recording.
TEST(clsDSP, EqualizerWithoutRoomForItsBandsPassesBlocksUnchanged) {
  const auto input = Noise(4000, 3, 20000);
  for (int32_t rate : {1, 100, 200, 241}) {
    SCOPED_TRACE(rate);
    clsDSP d = Ready(rate, 1, clsDSP::kEqualizer);
    for (int32_t i = 0; i < 7; ++i) d.EqualizerBandGainDB(i, i % 2 ? -12.0f : 12.0f);
    EXPECT_EQ(d.EqualizerBandFrequency(0), 80);
    for (int block = 0; block < 3; ++block) {
      auto b = input;
      d.ProcessSamples(b);
      EXPECT_EQ(b, input);
    }
  }
  // From 242 Hz the layout has room: the bands filter, and keep filtering.
  clsDSP d = Ready(242, 1, clsDSP::kEqualizer);
  d.EqualizerBandGainDB(3, 12.0f);
  for (int block = 0; block < 3; ++block) {
    auto b = input;
    d.ProcessSamples(b);
    EXPECT_NE(b, input);
    EXPECT_NE(std::count(b.begin(), b.end(), int16_t{0}), static_cast<std::ptrdiff_t>(b.size()));
  }
}

TEST(clsDSP, PhaseShiftDryOnlyIsUnity) {
  const auto input = Noise(20000, 4);
  clsDSP d = Ready(44100, 2, clsDSP::kPhaseShift);
  d.PhaseShiftWet(0.0f);
  d.PhaseShiftDry(1.0f);
  auto b = input;
  d.ProcessSamples(b);
  EXPECT_EQ(b, input);
}

// The stages run in series and each updates its memories before the next one runs, so stage
// k > 1 subtracts the output stage k - 1 has just produced: o_k = c (o_{k-1} + o_k') - o_{k-1}.
// With the sweep held still (rate 0), no feedback and no dry share, the first sample of an
// impulse is therefore c (c - 1)^3 (a true all-pass would give c^4, of the other sign), and
// the rest follows the same recurrence, worked out here in double precision.
TEST(clsDSP, PhaseShiftStagesReadTheMemoryTheirPredecessorJustWrote) {
  clsDSP d = Ready(8000, 1, clsDSP::kPhaseShift);
  d.PhaseShiftFeedback(0.0f);
  d.PhaseShiftDry(0.0f);
  d.PhaseShiftWet(1.0f);
  d.PhaseShiftSweepRate(0.0f);
  d.PhaseShiftFrequency(800.0f);  // wp = 800 pi / 8000, c = (1 - wp) / (1 + wp)
  std::vector<int16_t> b(64, 0);
  b[0] = 32767;
  b[20] = -12000;
  const std::vector<int16_t> input = b;
  d.ProcessSamples(b);

  const double wp = 800.0 * 3.1415927 / 8000.0, c = (1 - wp) / (1 + wp);
  EXPECT_NEAR(b[0], c * std::pow(c - 1.0, 3) * 32767.0, 1.0);
  double prevIn = 0.0, prevOut[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  for (std::size_t n = 0; n < b.size(); ++n) {
    const double x = input[n] / 32767.0;
    double o[5];
    o[1] = c * (x + prevOut[1]) - prevIn;
    for (int k = 2; k <= 4; ++k) o[k] = c * (o[k - 1] + prevOut[k]) - o[k - 1];
    prevIn = x;
    for (int k = 1; k <= 4; ++k) prevOut[k] = o[k];
    EXPECT_NEAR(b[n], o[4] * 32767.0, 1.0) << "sample " << n;
  }
}

// Settings within the settings window's ranges at 8000 Hz drive the chain past the float
// range; once the user goes back to sane settings the effect must work again, exactly as a
// fresh chain would, instead of staying silent on memories that hold NaN.
TEST(clsDSP, PhaseShiftRecoversAfterTheChainOverflowed) {
  clsDSP d = Ready(8000, 1, clsDSP::kPhaseShift);
  d.PhaseShiftDry(0.5f);
  d.PhaseShiftWet(-1.0f);
  d.PhaseShiftFeedback(-0.9f);
  d.PhaseShiftSweepRate(1.5f);
  d.PhaseShiftSweepRange(6.0f);
  d.PhaseShiftFrequency(150.0f);
  auto wild = Noise(6000, 51, 12000);
  d.ProcessSamples(wild);
  EXPECT_EQ(std::vector<int16_t>(wild.end() - 100, wild.end()), std::vector<int16_t>(100, 0))
      << "these settings no longer overflow; pick others";

  d.PhaseShiftDry(1.0f);
  d.PhaseShiftWet(1.0f);
  d.PhaseShiftFeedback(0.5f);
  d.PhaseShiftSweepRate(1.0f);
  d.PhaseShiftSweepRange(4.0f);
  d.PhaseShiftFrequency(100.0f);
  clsDSP fresh = Ready(8000, 1, clsDSP::kPhaseShift);
  const auto input = Noise(3000, 52, 12000);
  auto a = input, b = input;
  d.ProcessSamples(a);
  fresh.ProcessSamples(b);
  EXPECT_EQ(a, b);
}

void CheckChainFixture();
void CheckBlockSplitting();

// The kernels this processor can run; the chain must give the same samples with each.
std::vector<dsp::Kernel> Kernels() {
  std::vector<dsp::Kernel> out;
  for (dsp::Kernel k : {dsp::Kernel::Scalar, dsp::Kernel::Sse2, dsp::Kernel::Avx2}) {
    if (dsp::UseKernel(k) == k) out.push_back(k);
  }
  dsp::UseKernel(dsp::Kernel::Avx2);  // back to the widest available
  return out;
}

struct KernelScope {
  explicit KernelScope(dsp::Kernel k) { dsp::UseKernel(k); }
  ~KernelScope() { dsp::UseKernel(dsp::Kernel::Avx2); }
};

// Outputs of the fixture script's float model of the chain, block after block, through
// every vector kernel.
TEST(clsDSP, MatchesIndependentModelOfTheChain) {
  for (dsp::Kernel kernel : Kernels()) {
    SCOPED_TRACE("kernel " + std::to_string(static_cast<int>(kernel)));
    KernelScope scope(kernel);
    CheckChainFixture();
  }
}

void CheckChainFixture() {
  const auto records = testing::ReadFixture("dsp_cases.txt");
  ASSERT_FALSE(records.empty());
  std::size_t r = 0, cases = 0;
  while (r < records.size()) {
    ASSERT_EQ(records[r].key, "case");
    const std::string name = records[r].values[0];
    SCOPED_TRACE(name);
    const auto& setup = records[r + 1];
    const auto& phase = records[r + 2];
    const auto& gains = records[r + 3];
    clsDSP d;
    d.EqualizerBands(static_cast<int32_t>(gains.values.size()));
    for (std::size_t i = 0; i < gains.values.size(); ++i) d.EqualizerBandGainDB(static_cast<int32_t>(i), gains.F(i));
    d.EchoLength(static_cast<int32_t>(setup.I(3)));
    d.EchoAmp(setup.F(4));
    d.AmplifyDB(static_cast<int32_t>(setup.I(5)));
    d.PhaseShiftDry(phase.F(0));
    d.PhaseShiftWet(phase.F(1));
    d.PhaseShiftFeedback(phase.F(2));
    d.PhaseShiftSweepRate(phase.F(3));
    d.PhaseShiftSweepRange(phase.F(4));
    d.PhaseShiftFrequency(phase.F(5));
    d.samplerate(static_cast<int32_t>(setup.I(0)));
    d.Channels(static_cast<int16_t>(setup.I(1)));
    d.EffectsUsed(static_cast<int32_t>(setup.I(2)));
    r += 4;
    int block = 0;
    while (r < records.size() && records[r].key == "in") {
      auto samples = records[r].Ints<int16_t>();
      const auto expected = records[r + 1].Ints<int16_t>();
      d.ProcessSamples(samples);
      ASSERT_EQ(samples.size(), expected.size());
      std::size_t mismatches = 0, first = samples.size();
      for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != expected[i]) {
          if (mismatches++ == 0) first = i;
        }
      }
      EXPECT_EQ(mismatches, 0u) << "block " << block << ", first at " << first << ": got "
                                << (first < samples.size() ? samples[first] : 0) << " expected "
                                << (first < samples.size() ? expected[first] : 0);
      r += 2;
      ++block;
    }
    ++cases;
  }
  EXPECT_EQ(cases, 7u);
}

// One block or the same samples cut anywhere give the same output, with every kernel.
TEST(clsDSP, BlockSplittingDoesNotChangeOutput) {
  for (dsp::Kernel kernel : Kernels()) {
    SCOPED_TRACE("kernel " + std::to_string(static_cast<int>(kernel)));
    KernelScope scope(kernel);
    CheckBlockSplitting();
  }
}

void CheckBlockSplitting() {
  const auto input = Noise(9000, 8, 12000);
  const auto make = [] {
    clsDSP d = Ready(44100, 2, 15);
    d.EchoLength(20);
    d.EqualizerBandGainDB(1, 6.0f);
    d.EqualizerBandGainDB(5, -9.0f);
    return d;
  };
  clsDSP one = make();
  auto whole = input;
  one.ProcessSamples(whole);

  clsDSP many = make();
  std::vector<int16_t> joined;
  std::size_t pos = 0;
  for (std::size_t len : {1u, 1023u, 5120u, 7u, 2849u}) {
    std::vector<int16_t> part(input.begin() + pos, input.begin() + pos + len);
    many.ProcessSamples(part);
    joined.insert(joined.end(), part.begin(), part.end());
    pos += len;
  }
  ASSERT_EQ(pos, input.size());
  EXPECT_EQ(joined, whole);
}

}  // namespace
}  // namespace melvora

namespace melvora {
namespace {

// Every band count (odd counts leave spare vector lanes) with and without the front effects,
// over block lengths that fill the pipeline exactly, leave a short chunk, or never reach a
// full step: each vector kernel must give the scalar samples.
TEST(clsDSP, KernelsAgreeWithScalarForEveryBandCount) {
  const auto kernels = Kernels();
  ASSERT_FALSE(kernels.empty());
  for (int32_t bands = 1; bands <= 10; ++bands) {
    for (int32_t effects : {8, 15}) {
      std::vector<std::vector<int16_t>> outputs;
      for (dsp::Kernel kernel : kernels) {
        KernelScope scope(kernel);
        clsDSP d = Ready(22050, 2, effects);
        d.EqualizerBands(bands);
        for (int32_t i = 0; i < bands; ++i) d.EqualizerBandGainDB(i, static_cast<float>((i * 7) % 25 - 12));
        std::vector<int16_t> all;
        for (std::size_t len : {5120u, 64u * 11u, 37u, 1000u}) {
          auto b = Noise(len, static_cast<unsigned>(bands * 100 + len), 20000);
          d.ProcessSamples(b);
          all.insert(all.end(), b.begin(), b.end());
        }
        outputs.push_back(all);
      }
      for (std::size_t k = 1; k < outputs.size(); ++k) {
        EXPECT_EQ(outputs[k], outputs[0]) << bands << " bands, effects " << effects << ", kernel "
                                          << static_cast<int>(kernels[k]);
      }
    }
  }
}

}  // namespace
}  // namespace melvora
