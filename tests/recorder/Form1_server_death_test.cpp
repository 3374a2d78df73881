// The sound server killed while the recorder records, the oscilloscope captures and an entry
// plays, 20 rounds with the sound sent over the socket (server_death.h).
#include "server_death.h"

namespace melvora::testing {
namespace {

class ServerDeathOverSocket : public ServerDeath {
 protected:
  ServerDeathOverSocket() : ServerDeath(false) {}
};

TEST_F(ServerDeathOverSocket, EveryStreamEndsInTimeAndTheRecordingIsSaved) { Rounds(20); }

}  // namespace
}  // namespace melvora::testing
