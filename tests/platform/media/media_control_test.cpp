// The media control service against the simulated engine: command texts, result codes, replies
// and the state each command leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/media_control.h"
#include "platform/sim/media_engine_sim.h"

namespace melvora::platform {
namespace {

// Drives the media control service with command strings and checks the result code, the reply
// buffer and the device state that follows. The fixture installs a simulated engine whose clock
// moves only when a test advances it, so positions are exact to the millisecond. A table of rows
// covers the single commands, and separate tests cover what a row cannot express: counted texts,
// buffer limits, aliases, several devices and engine changes. The engine is state shared by the
// whole service, so each test that installs one also removes it. The names here carry their own
// quotes, ready to be joined into a command.
const std::string A = "\"/m/a.mp3\"";        // 205 s
const std::string B = "\"/m/b b.wav\"";      // 3 s, a path with a space
const std::string BAD = "\"/m/bad.mp3\"";    // exists, cannot be decoded
// In milliseconds, the unit of the simulated clock and of the positions in commands and replies.
constexpr int64_t kLengthA = 205000;

class MediaControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new engine for each test starts with its own files and no open devices, so no test depends
    // on what an earlier one left.
    sim_ = std::make_shared<SimulatedMediaEngine>();
    sim_->addFile("/m/a.mp3", kLengthA);
    sim_->addFile("/m/b b.wav", 3000);
    sim_->addInvalidFile("/m/bad.mp3");
    setMediaEngine(sim_);
  }
  void TearDown() override { setMediaEngine(nullptr); }

  // Sends a command; "advance N" moves the simulated clock instead.
  MCIERROR send(const std::string& command, std::string* reply = nullptr) {
    // Only a text that begins with exactly this word and a space is taken here; substr(8) skips
    // those eight characters, so "advance 1500" moves the clock by 1500 ms. This lets a list of
    // steps mix commands and waiting. The reply is not assigned on this path.
    if (command.rfind("advance ", 0) == 0) {
      sim_->advance(std::stoll(command.substr(8)));
      return MCI_NO_ERROR;
    }
    char buf[128];
    // The marker tells two outcomes apart: a command that replies with an empty text clears it,
    // while a refused command must leave it standing.
    std::strcpy(buf, "untouched");
    const MCIERROR e = mciSendStringA(command.c_str(), buf, sizeof buf);
    if (reply) *reply = buf;
    return e;
  }

  // The reply of a query that must succeed.
  std::string query(const std::string& command) {
    std::string reply;
    const MCIERROR e = send(command, &reply);
    // A failure is recorded with the command and its error text, but the test goes on and the
    // reply is still returned, possibly as the marker text.
    EXPECT_EQ(e, MCI_NO_ERROR) << command << ": " << mciErrorText(e);
    return reply;
  }

  // Shared with the service, so that a test can move the clock and count open devices behind the
  // service's back, even after another engine has been installed.
  std::shared_ptr<SimulatedMediaEngine> sim_;
};

// One scenario: the steps in before set the scene, command is the call under test, the steps in
// then let time pass, and mode and position describe device A at the very end. Position is
// therefore not the value straight after the command: pausing at 1000 and advancing by 10 must
// still give 1000, while resuming there gives 1010.
struct Row {
  const char* what;
  std::vector<std::string> before;  // each must succeed
  std::string command;
  MCIERROR code;
  // On success, nullopt means that the reply is not compared at all. The row that opens A needs
  // this, since its reply is a device number that the table does not fix.
  std::optional<std::string> reply;  // nullopt: the buffer must be left untouched
  std::vector<std::string> then;     // run after the command (clock moves)
  std::string mode;                  // mode of A afterwards; empty: A is not open
  // Ignored when mode is empty, because a device that is not open has no position to ask for.
  int64_t position;                  // position of A afterwards (when open)
};

// Built from A at start-up. Objects in one source file are initialised in the order they are
// declared, so A must stay above these strings and these above kRows.
const std::string kOpenA = "open " + A;
const std::string kPlayA = "play " + A;

// Refusal rows often advance the clock afterwards to show that the device carried on as before.
// For "from beyond the end", A plays for 50 ms, the refused command must neither stop nor move it,
// and another 50 ms gives 100. Limits come in pairs: from 205000 is accepted and plays nothing,
// while from 205001 is out of range. Likewise 4294967295 still reads as a number and fails only
// against the length, while 4294967296 fails as an integer. A new row must give its fields in the
// order of Row, and its steps must all succeed.
const std::vector<Row> kRows = {
    // Transport
    {"open starts stopped at 0", {}, kOpenA, MCI_NO_ERROR, std::nullopt, {}, "stopped", 0},
    {"play runs the clock", {kOpenA}, kPlayA, MCI_NO_ERROR, "", {"advance 1500"}, "playing", 1500},
    {"Stop keeps the position", {kOpenA, kPlayA, "advance 1500"}, "Stop " + A, MCI_NO_ERROR, "",
     {"advance 1000"}, "stopped", 1500},
    {"play after Stop goes on", {kOpenA, kPlayA, "advance 1500", "Stop " + A}, kPlayA,
     MCI_NO_ERROR, "", {"advance 500"}, "playing", 2000},
    {"pause", {kOpenA, kPlayA, "advance 1000"}, "pause " + A, MCI_NO_ERROR, "", {"advance 10"},
     "paused", 1000},
    {"resume", {kOpenA, kPlayA, "advance 1000", "pause " + A}, "resume " + A, MCI_NO_ERROR, "",
     {"advance 10"}, "playing", 1010},
    {"play resumes a paused device", {kOpenA, kPlayA, "advance 1000", "pause " + A}, kPlayA,
     MCI_NO_ERROR, "", {"advance 10"}, "playing", 1010},
    {"Stop on a paused device stops it", {kOpenA, kPlayA, "pause " + A}, "Stop " + A,
     MCI_NO_ERROR, "", {}, "stopped", 0},
    {"resume on a stopped device changes nothing", {kOpenA, kPlayA, "advance 70", "Stop " + A},
     "resume " + A, MCI_NO_ERROR, "", {"advance 10"}, "stopped", 70},
    {"seek leaves the device not playing", {kOpenA, kPlayA}, "seek " + A + " to 5000",
     MCI_NO_ERROR, "", {"advance 100"}, "stopped", 5000},
    {"seek to start", {kOpenA, kPlayA, "advance 900"}, "seek " + A + " to start", MCI_NO_ERROR,
     "", {}, "stopped", 0},
    {"seek to end", {kOpenA}, "seek " + A + " to end", MCI_NO_ERROR, "", {}, "stopped", kLengthA},
    {"seek clears paused", {kOpenA, kPlayA, "pause " + A}, "seek " + A + " to 10", MCI_NO_ERROR,
     "", {}, "stopped", 10},
    {"play from", {kOpenA}, "play " + A + " from 7000", MCI_NO_ERROR, "", {"advance 3"},
     "playing", 7003},
    // Every digit reads as its own value.
    {"a number with the digits 9 to 5", {kOpenA}, "seek " + A + " to 98765", MCI_NO_ERROR, "",
     {}, "stopped", 98765},
    {"a number with the digits 4 to 0", {kOpenA}, "play " + A + " from 43210", MCI_NO_ERROR, "",
     {"advance 9"}, "playing", 43219},
    {"play from .. to stops at to", {kOpenA}, "play " + A + " from 1000 to 2000", MCI_NO_ERROR,
     "", {"advance 5000"}, "stopped", 2000},
    {"resume goes on to the same stop point",
     {kOpenA, "play " + A + " to 2000", "advance 1000", "pause " + A}, "resume " + A,
     MCI_NO_ERROR, "", {"advance 5000"}, "stopped", 2000},
    {"the end of the file stops the device", {kOpenA}, kPlayA, MCI_NO_ERROR, "",
     {"advance 300000"}, "stopped", kLengthA},
    {"play at the end plays nothing further", {kOpenA, kPlayA, "advance 300000"}, kPlayA,
     MCI_NO_ERROR, "", {"advance 1000"}, "stopped", kLengthA},
    {"play from 0 at the end starts again", {kOpenA, kPlayA, "advance 300000"},
     "play " + A + " from 0", MCI_NO_ERROR, "", {"advance 40"}, "playing", 40},
    {"play from the length plays nothing", {kOpenA}, "play " + A + " from 205000", MCI_NO_ERROR,
     "", {"advance 40"}, "stopped", kLengthA},
    {"close releases the device", {kOpenA, kPlayA}, "close " + A, MCI_NO_ERROR, "", {}, "", 0},
    {"close all", {kOpenA, "open " + B}, "close all", MCI_NO_ERROR, "", {}, "", 0},
    {"keywords ignore case", {kOpenA}, "PLAY " + A + " FROM 20", MCI_NO_ERROR, "",
     {"advance 5"}, "playing", 25},

    // Queries
    {"status position", {kOpenA, kPlayA, "advance 1234"}, "status " + A + " position",
     MCI_NO_ERROR, "1234", {}, "playing", 1234},
    {"status length", {kOpenA}, "status " + A + " length", MCI_NO_ERROR, "205000", {}, "stopped",
     0},
    {"status mode", {kOpenA, kPlayA}, "status " + A + " mode", MCI_NO_ERROR, "playing", {},
     "playing", 0},
    {"status ready", {kOpenA}, "status " + A + " ready", MCI_NO_ERROR, "true", {}, "stopped", 0},
    {"status time format", {kOpenA}, "status " + A + " time format", MCI_NO_ERROR,
     "milliseconds", {}, "stopped", 0},
    {"set time format frames", {kOpenA}, "set " + A + " time format frames", MCI_NO_ERROR, "",
     {}, "stopped", 0},
    {"frames read as milliseconds", {kOpenA, "set " + A + " time format frames"},
     "status " + A + " length", MCI_NO_ERROR, "205000", {}, "stopped", 0},
    {"ms is milliseconds",
     {kOpenA, "set " + A + " time format frames", "set " + A + " time format ms"},
     "status " + A + " time format", MCI_NO_ERROR, "milliseconds", {}, "stopped", 0},

    // Refusals: the code, the buffer untouched and the device as it was.
    {"close with no operand", {kOpenA}, "close ", MCIERR_MISSING_DEVICE_NAME, std::nullopt, {},
     "stopped", 0},
    {"empty command", {}, "", MCIERR_MISSING_COMMAND_STRING, std::nullopt, {}, "", 0},
    {"blank command", {}, "   \t ", MCIERR_MISSING_COMMAND_STRING, std::nullopt, {}, "", 0},
    {"unknown command", {kOpenA}, "jump " + A, MCIERR_UNRECOGNIZED_COMMAND, std::nullopt, {},
     "stopped", 0},
    {"device not open", {}, kPlayA, MCIERR_INVALID_DEVICE_NAME, std::nullopt, {}, "", 0},
    {"device names are exact paths", {kOpenA}, "play \"/M/A.MP3\"", MCIERR_INVALID_DEVICE_NAME,
     std::nullopt, {}, "stopped", 0},
    {"missing file", {}, "open \"/m/missing.mp3\"", MCIERR_FILE_NOT_FOUND, std::nullopt, {}, "",
     0},
    {"undecodable file", {}, "open " + BAD, MCIERR_INVALID_FILE, std::nullopt, {}, "", 0},
    {"empty operand", {}, "open \"\"", MCIERR_MISSING_DEVICE_NAME, std::nullopt, {}, "", 0},
    {"open twice", {kOpenA, kPlayA}, kOpenA, MCIERR_DEVICE_OPEN, std::nullopt, {"advance 7"},
     "playing", 7},
    {"a path holding a quote", {}, "open \"/m/a\"b.mp3\"", MCIERR_EXTRA_CHARACTERS, std::nullopt,
     {}, "", 0},
    {"a quote inside a word", {}, "open /m/a\"b.mp3", MCIERR_EXTRA_CHARACTERS, std::nullopt, {},
     "", 0},
    // Paths holding two quotes, put between quotes as the player does, must not read as a name
    // and keywords: the file named  /m/a.mp3" alias "x  is not /m/a.mp3.
    {"a path posing as an alias", {}, "open \"/m/a.mp3\" alias \"x\"", MCIERR_EXTRA_CHARACTERS,
     std::nullopt, {}, "", 0},
    {"a path posing as a type", {}, "open \"/m/a.mp3\" type \"waveaudio\"",
     MCIERR_EXTRA_CHARACTERS, std::nullopt, {}, "", 0},
    {"a path posing as a stop point", {kOpenA}, "play \"/m/a.mp3\" to \"900\" from 100",
     MCIERR_EXTRA_CHARACTERS, std::nullopt, {"advance 50"}, "stopped", 0},
    {"a path posing as a seek target", {kOpenA}, "seek \"/m/a.mp3\" to \"end\"",
     MCIERR_EXTRA_CHARACTERS, std::nullopt, {}, "stopped", 0},
    {"no closing quote", {}, "open \"/m/a.mp3", MCIERR_NO_CLOSING_QUOTE, std::nullopt, {}, "", 0},
    {"unknown keyword", {kOpenA}, "play " + A + " quickly", MCIERR_UNRECOGNIZED_KEYWORD,
     std::nullopt, {"advance 10"}, "stopped", 0},
    {"quoted keyword is an operand", {kOpenA}, "play " + A + " \"from\" 10",
     MCIERR_UNRECOGNIZED_KEYWORD, std::nullopt, {}, "stopped", 0},
    {"from without a number", {kOpenA}, "play " + A + " from", MCIERR_MISSING_PARAMETER,
     std::nullopt, {}, "stopped", 0},
    {"from with a word", {kOpenA}, "play " + A + " from x", MCIERR_BAD_INTEGER, std::nullopt, {},
     "stopped", 0},
    {"negative number", {kOpenA}, "play " + A + " from -5", MCIERR_BAD_INTEGER, std::nullopt, {},
     "stopped", 0},
    {"number too large", {kOpenA}, "play " + A + " from 4294967296", MCIERR_BAD_INTEGER,
     std::nullopt, {}, "stopped", 0},
    {"the largest number is read, then found beyond the end", {kOpenA},
     "seek " + A + " to 4294967295", MCIERR_OUTOFRANGE, std::nullopt, {}, "stopped", 0},
    {"from beyond the end", {kOpenA, kPlayA, "advance 50"}, "play " + A + " from 205001",
     MCIERR_OUTOFRANGE, std::nullopt, {"advance 50"}, "playing", 100},
    {"from after to", {kOpenA}, "play " + A + " from 3000 to 2000", MCIERR_OUTOFRANGE,
     std::nullopt, {}, "stopped", 0},
    {"to behind the position", {kOpenA, kPlayA, "advance 500"}, "play " + A + " to 100",
     MCIERR_OUTOFRANGE, std::nullopt, {}, "playing", 500},
    {"the same flag twice", {kOpenA}, "play " + A + " from 10 from 20", MCIERR_DUPLICATE_FLAGS,
     std::nullopt, {}, "stopped", 0},
    {"play wait would block", {kOpenA}, "play " + A + " wait", MCIERR_UNSUPPORTED_FUNCTION,
     std::nullopt, {}, "stopped", 0},
    {"play all", {kOpenA}, "play all", MCIERR_CANNOT_USE_ALL, std::nullopt, {}, "stopped", 0},
    {"seek beyond the end", {kOpenA, kPlayA, "advance 30"}, "seek " + A + " to 205001",
     MCIERR_OUTOFRANGE, std::nullopt, {"advance 30"}, "playing", 60},
    {"seek without to", {kOpenA}, "seek " + A, MCIERR_MISSING_PARAMETER, std::nullopt, {},
     "stopped", 0},
    {"seek to nothing", {kOpenA}, "seek " + A + " to", MCIERR_MISSING_PARAMETER, std::nullopt, {},
     "stopped", 0},
    {"bad time format", {kOpenA}, "set " + A + " time format hours", MCIERR_BAD_TIME_FORMAT,
     std::nullopt, {}, "stopped", 0},
    {"set without an item", {kOpenA}, "set " + A, MCIERR_MISSING_PARAMETER, std::nullopt, {},
     "stopped", 0},
    {"status without an item", {kOpenA}, "status " + A, MCIERR_MISSING_PARAMETER, std::nullopt,
     {}, "stopped", 0},
    {"unknown status item", {kOpenA}, "status " + A + " volume", MCIERR_UNRECOGNIZED_KEYWORD,
     std::nullopt, {}, "stopped", 0},
    {"two status items", {kOpenA}, "status " + A + " position length",
     MCIERR_FLAGS_NOT_COMPATIBLE, std::nullopt, {}, "stopped", 0},
    {"query on a closed device", {kOpenA, "close " + A}, "status " + A + " position",
     MCIERR_INVALID_DEVICE_NAME, std::nullopt, {}, "", 0},
};

// The rows share one engine and one running clock. They stay independent because each starts with
// no open devices, so positions count from the row's own open.
TEST_F(MediaControlTest, CommandTable) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    // Done before the row and not after it, so that a device left open by the previous row cannot
    // turn this row's open into a refusal.
    closeAllMediaDevices();
    for (const std::string& step : row.before)
      ASSERT_EQ(send(step), MCI_NO_ERROR) << step;

    std::string reply;
    // An EXPECT, so a wrong code still lets the checks below show what state the device ended in.
    // A failed setup step, in contrast, ends the whole table.
    EXPECT_EQ(send(row.command, &reply), row.code) << row.command;
    if (row.reply) {
      // An empty expected reply is a real check: the command must have replaced the marker with an
      // empty string.
      EXPECT_EQ(reply, *row.reply);
    } else if (row.code != MCI_NO_ERROR) {
      EXPECT_EQ(reply, "untouched");
    }
    for (const std::string& step : row.then) ASSERT_EQ(send(step), MCI_NO_ERROR) << step;

    std::string mode;
    if (row.mode.empty()) {
      // Covers both a device that was closed and an open that was refused: either way the name
      // must not lead to a device.
      EXPECT_EQ(send("status " + A + " mode", &mode), MCIERR_INVALID_DEVICE_NAME);
    } else {
      EXPECT_EQ(query("status " + A + " mode"), row.mode);
      EXPECT_EQ(query("status " + A + " position"), std::to_string(row.position));
    }
  }
}

// A counted text with a NUL byte is refused whole, wherever the NUL stands: the text before it
// alone would be a valid command.
TEST_F(MediaControlTest, ATextHoldingANulIsRefused) {
  using namespace std::string_literals;
  // B gives the status and close texts a real device to act on, and it makes the count below
  // meaningful: a refused text leaves 1, an open that got through would make 2 and a close 0.
  ASSERT_EQ(send("open " + B), MCI_NO_ERROR);
  // The s suffix builds each string with its full length, so the NUL and what follows it stay in
  // the text. A plain literal would be cut at the NUL when turned into a string. The cases put it
  // at the start, inside a quoted path, after a keyword and at the very end.
  for (const std::string& command :
       {"open "s + A + " notify\0tail"s, "open \"/m/a.mp3\0.wav\""s, "open "s + A + "\0"s,
        "\0open "s + A, "status "s + B + " position\0"s, "close "s + B + "\0"s}) {
    SCOPED_TRACE(command);
    char buf[32];
    std::strcpy(buf, "untouched");
    // The string_view carries the length along. Passing c_str() instead would end the command at
    // the NUL and hide the case under test.
    EXPECT_EQ(mciSendStringA(std::string_view(command), buf, sizeof buf),
              MCIERR_EXTRA_CHARACTERS);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(sim_->openDevices(), 1);
  }
  // The same texts without the NUL pass the same overload.
  EXPECT_EQ(mciSendStringA(std::string_view("status " + B + " mode"), nullptr, 0), MCI_NO_ERROR);
  // No buffer is given, yet the open must take effect, which the count of 2 confirms.
  EXPECT_EQ(mciSendStringA(std::string_view(kOpenA), nullptr, 0), MCI_NO_ERROR);
  EXPECT_EQ(sim_->openDevices(), 2);
}

TEST_F(MediaControlTest, OpenRepliesWithADistinctDeviceId) {
  // The reply to open is the device number as decimal text. It must be non-empty, consist of
  // digits, differ from "0" and differ between two devices that are open together.
  const std::string first = query(kOpenA);
  const std::string second = query("open " + B);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << first;
  EXPECT_NE(first, "0");
  EXPECT_NE(first, second);
}

TEST_F(MediaControlTest, ReplyIsCutToTheBufferAndNeverOverruns) {
  ASSERT_EQ(send(kOpenA), MCI_NO_ERROR);
  const std::string cmd = "status " + A + " length";  // "205000"
  // One byte longer than the largest length passed below, so even that case leaves a guard byte to
  // check.
  char buf[8];
  struct Case {
    uint32_t length;
    const char* expected;
  };
  // The length includes the closing NUL. Seven bytes hold all six digits, six hold "20500", three
  // hold "20", and one has room for the NUL alone. A cut reply still counts as success.
  for (const Case& c : {Case{7, "205000"}, Case{6, "20500"}, Case{3, "20"}, Case{1, ""}}) {
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(mciSendStringA(cmd.c_str(), buf, c.length), MCI_NO_ERROR);
    EXPECT_STREQ(buf, c.expected);
    // Bytes from the stated length onwards must keep their fill, which shows that the length
    // passed in sets the limit and not the real size of the array.
    for (std::size_t i = c.length; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 'x') << i;
  }
  // Length 0 or no buffer: nothing is written, the command still runs.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(mciSendStringA(cmd.c_str(), buf, 0), MCI_NO_ERROR);
  EXPECT_EQ(buf[0], 'x');
  // The length of 30 must be ignored when there is no buffer. The mode query that follows proves
  // that the play itself was carried out.
  EXPECT_EQ(mciSendStringA(("play " + A).c_str(), nullptr, 30), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + A + " mode"), "playing");
  // A null command gets the same code as an empty one.
  EXPECT_EQ(mciSendStringA(nullptr, buf, sizeof buf), MCIERR_MISSING_COMMAND_STRING);
}

// The player's own sequence of queries: a closed device leaves the 30-character buffers with
// their previous replies and a fresh length buffer reads empty.
TEST_F(MediaControlTest, PlayerQueriesOnAClosedDeviceRepeatThePreviousReply) {
  ASSERT_EQ(send(kOpenA), MCI_NO_ERROR);
  ASSERT_EQ(send(kPlayA), MCI_NO_ERROR);
  sim_->advance(7000);
  // These two buffers live outside the lambda, so their contents last from one tick to the next.
  // The length buffer is made anew in each tick, and that difference is what the test is about.
  char position[30] = {};
  char mode[30] = {};
  // The result codes are dropped on purpose of the scenario: once the device is closed, the
  // refusals can be noticed only by what the buffers hold.
  const auto tick = [&] {
    mciSendStringA(("set " + A + " time format milliseconds").c_str(), nullptr, 0);
    mciSendStringA(("status " + A + " position").c_str(), position, 30);
    char length[128] = {};
    // This set command replies with an empty text into the same buffer that the length query then
    // fills, so the order of the two calls matters.
    mciSendStringA(("set " + A + " time format ms").c_str(), length, 128);
    mciSendStringA(("status " + A + " length").c_str(), length, 128);
    mciSendStringA(("set " + A + " time format frames").c_str(), nullptr, 0);
    mciSendStringA(("status " + A + " mode").c_str(), mode, 30);
    return std::string(length);
  };
  EXPECT_EQ(tick(), "205000");
  EXPECT_STREQ(position, "7000");
  EXPECT_STREQ(mode, "playing");
  ASSERT_EQ(send("close " + A), MCI_NO_ERROR);
  // All six commands are now refused and write nothing. Length keeps its zero fill and reads as
  // empty, while position and mode still show 7000 and playing from the first tick.
  EXPECT_EQ(tick(), "");
  EXPECT_STREQ(position, "7000");
  EXPECT_STREQ(mode, "playing");
}

TEST_F(MediaControlTest, AliasNamesTheDeviceRegardlessOfCase) {
  // Opened as Song, then addressed as song and SONG below, so the lookup by alias must ignore
  // case, unlike the lookup by path.
  ASSERT_EQ(send(kOpenA + " alias Song type mpegvideo"), MCI_NO_ERROR);
  EXPECT_EQ(send("play song"), MCI_NO_ERROR);
  sim_->advance(250);
  EXPECT_EQ(query("status SONG position"), "250");
  // The path no longer names the device; the alias is taken.
  EXPECT_EQ(send(kPlayA), MCIERR_INVALID_DEVICE_NAME);
  // Differs from the open alias only in case, so it counts as the same name.
  EXPECT_EQ(send("open " + B + " alias SONG"), MCIERR_DUPLICATE_ALIAS);
  // The word all is reserved for addressing every device, as in "close all", and so cannot name a
  // single one.
  EXPECT_EQ(send("open " + B + " alias all"), MCIERR_CANNOT_USE_ALL);
  EXPECT_EQ(send("open " + B + " alias"), MCIERR_MISSING_STRING_ARGUMENT);
  EXPECT_EQ(send("open " + B + " type tapedeck"), MCIERR_INVALID_DEVICE_NAME);
  // None of the four refused opens may leave a device behind in the engine.
  EXPECT_EQ(sim_->openDevices(), 1);
  EXPECT_EQ(send("close Song"), MCI_NO_ERROR);
  EXPECT_EQ(sim_->openDevices(), 0);
}

TEST_F(MediaControlTest, DevicesRunIndependently) {
  ASSERT_EQ(send(kOpenA), MCI_NO_ERROR);
  ASSERT_EQ(send("open " + B), MCI_NO_ERROR);
  ASSERT_EQ(send("play " + B), MCI_NO_ERROR);
  sim_->advance(1000);
  ASSERT_EQ(send(kPlayA), MCI_NO_ERROR);
  // B has now had 1000 + 2500 = 3500 ms, more than its 3000, so it stops at its end. A started
  // 1000 ms later and stands at 2500, still short of its own.
  sim_->advance(2500);
  EXPECT_EQ(query("status " + B + " position"), "3000");
  EXPECT_EQ(query("status " + B + " mode"), "stopped");
  EXPECT_EQ(query("status " + A + " position"), "2500");
  // The time format belongs to a device, so changing it for B must leave A on milliseconds.
  ASSERT_EQ(send("set " + B + " time format frames"), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + A + " time format"), "milliseconds");
  EXPECT_EQ(query("status " + B + " time format"), "frames");
}

TEST_F(MediaControlTest, ClosingAndSwitchingEnginesReleaseDevices) {
  ASSERT_EQ(send(kOpenA), MCI_NO_ERROR);
  ASSERT_EQ(send("open " + B), MCI_NO_ERROR);
  EXPECT_EQ(sim_->openDevices(), 2);
  // Both sides are checked: the engine holds no device any more, and the service has forgotten the
  // name.
  closeAllMediaDevices();
  EXPECT_EQ(sim_->openDevices(), 0);
  EXPECT_EQ(send("status " + B + " mode"), MCIERR_INVALID_DEVICE_NAME);

  ASSERT_EQ(send(kOpenA), MCI_NO_ERROR);
  auto other = std::make_shared<SimulatedMediaEngine>();
  // The same path with a length of 10 instead of 205000, so that the length query below reveals
  // which engine served the open.
  other->addFile("/m/a.mp3", 10);
  setMediaEngine(other);
  // Switching engines must release the devices of the old one. The fixture still holds that
  // engine, so its count can be read after the switch.
  EXPECT_EQ(sim_->openDevices(), 0);
  EXPECT_EQ(mediaEngine(), other);
  ASSERT_EQ(send(kOpenA), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + A + " length"), "10");
  EXPECT_EQ(other->openDevices(), 1);
}

// An engine whose file was lost after it opened (its decoder died): the device answers its
// queries, reports "not ready" and refuses to move until it is closed.
class LostFileEngine : public MediaEngine {
 public:
  // Reports a plausible length and position while ready() is false, so queries have something to
  // answer with although no movement is possible.
  class Lost : public MediaPlayback {
   public:
    int64_t lengthMs() override { return 4000; }
    int64_t positionMs() override { return 1200; }
    bool playing() override { return false; }
    bool ready() override { return false; }
    MCIERROR play(int64_t) override { return moved(); }
    MCIERROR halt() override { return moved(); }
    MCIERROR seek(int64_t) override { return moved(); }
    // The service must check ready() before it calls play, halt or seek. Reaching this point fails
    // the test at once, and the code returned differs from the expected MCIERR_DEVICE_NOT_READY,
    // so passing it on would show as well.
    MCIERROR moved() {
      ADD_FAILURE() << "a device that is not ready was moved";
      return MCIERR_HARDWARE;
    }
  };
  // Succeeds for any path: the loss is meant to appear after the open, so the error is cleared and
  // ownership of the playback goes to the caller.
  std::unique_ptr<MediaPlayback> open(const std::string&, MCIERROR& error) override {
    error = MCI_NO_ERROR;
    return std::make_unique<Lost>();
  }
};

// Uses no fixture, so it installs its engine and removes it again itself.
TEST(MediaControlNotReady, ADeviceThatLostItsFileAnswersButDoesNotMove) {
  setMediaEngine(std::make_shared<LostFileEngine>());
  const std::string op = "\"/m/lost.mp3\"";
  ASSERT_EQ(mciSendStringA(("open " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  char buf[30];
  ASSERT_EQ(mciSendStringA(("status " + op + " mode").c_str(), buf, 30), MCI_NO_ERROR);
  // The mode must come from ready() first. Judged by playing() alone, which is false here, the
  // device would look stopped.
  EXPECT_STREQ(buf, "not ready");
  ASSERT_EQ(mciSendStringA(("status " + op + " ready").c_str(), buf, 30), MCI_NO_ERROR);
  EXPECT_STREQ(buf, "false");
  ASSERT_EQ(mciSendStringA(("status " + op + " position").c_str(), buf, 30), MCI_NO_ERROR);
  EXPECT_STREQ(buf, "1200");
  // The verbs end in a space so that the quoted name can be joined on directly.
  for (const char* verb : {"play ", "Stop ", "pause ", "resume "})
    EXPECT_EQ(mciSendStringA((verb + op).c_str(), nullptr, 0), MCIERR_DEVICE_NOT_READY) << verb;
  EXPECT_EQ(mciSendStringA(("seek " + op + " to 0").c_str(), nullptr, 0),
            MCIERR_DEVICE_NOT_READY);
  // Closing must still work on a device that is not ready, and without a halt on the way, since
  // that would land in moved(). Afterwards the name is free again.
  EXPECT_EQ(mciSendStringA(("close " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  EXPECT_EQ(mciSendStringA(("status " + op + " mode").c_str(), buf, 30),
            MCIERR_INVALID_DEVICE_NAME);
  setMediaEngine(nullptr);
}

TEST(MediaErrorText, KnownCodesHaveTheirOwnTextUnknownOnesSaySo) {
  EXPECT_EQ(mciErrorText(MCIERR_FILE_NOT_FOUND), "The specified file was not found.");
  EXPECT_NE(mciErrorText(MCIERR_INVALID_FILE), mciErrorText(MCIERR_FILE_NOT_FOUND));
  // An unknown code must appear as a number in its text, so that a message still identifies the
  // error.
  EXPECT_NE(mciErrorText(12345).find("12345"), std::string::npos);
}

}  // namespace
}  // namespace melvora::platform
