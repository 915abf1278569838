// The stand-in's one drive: its backend, the disc it holds, the simulated
// head, and the hooks the rest of the layer binds. One instance, guarded by
// one mutex (an audio thread may read frames while the program sends
// requests).
#pragma once

#include <memory>
#include <mutex>

#include "backend.h"
#include "head.h"

namespace platform::mscdex {

struct DriverState {
  std::recursive_mutex mutex;
  bool configured = false;
  std::unique_ptr<DriveBackend> backend;
  std::string description = "no disc";
  int letter = 3;
  bool letterSet = false;  // by SetDriveLetter, which the settings do not override
  SimulatedHead head;
  bool drivePlays = false;  // the drive plays by itself; the head is the drive's
  std::shared_ptr<AudioOutput> output;
  Clock clock;
  RequestObserver observer;
};

DriverState& State();
// Picks the automatic source the first time a request needs a drive.
void EnsureConfigured(DriverState& state);
// Replaces the backend; stops what is playing.
void ReplaceBackend(DriverState& state, std::unique_ptr<DriveBackend> backend, std::string description);

}  // namespace platform::mscdex
