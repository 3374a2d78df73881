// The sound server killed while the recorder records and the oscilloscope captures, 20 rounds
// with the sound sent over the socket and 20 with it handed over through shared memory: the
// library takes a different way for each when the connection dies (server_death.h).
#include "server_death.h"

namespace melvora::testing {
namespace {

class ServerDeathOverSocket : public ServerDeath {
 protected:
  ServerDeathOverSocket() : ServerDeath(false) {}
};

class ServerDeathSharedMemory : public ServerDeath {
 protected:
  ServerDeathSharedMemory() : ServerDeath(true) {}
};

TEST_F(ServerDeathOverSocket, EveryCaptureEndsInTimeAndTheRecordingIsSaved) { Rounds(20); }

TEST_F(ServerDeathSharedMemory, EveryCaptureEndsInTimeAndTheRecordingIsSaved) { Rounds(20); }

}  // namespace
}  // namespace melvora::testing
