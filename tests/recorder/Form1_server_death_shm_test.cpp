// The sound server killed while the recorder records, the oscilloscope captures and an entry
// plays, 20 rounds with the sound handed over through shared memory: the library takes another
// way than over the socket when the connection dies (server_death.h).
#include "server_death.h"

namespace melvora::testing {
namespace {

class ServerDeathSharedMemory : public ServerDeath {
 protected:
  ServerDeathSharedMemory() : ServerDeath(true) {}
};

TEST_F(ServerDeathSharedMemory, EveryStreamEndsInTimeAndTheRecordingIsSaved) { Rounds(20); }

}  // namespace
}  // namespace melvora::testing
