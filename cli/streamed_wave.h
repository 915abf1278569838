// A sound that streams through an engine: read on a thread of its own
// while the engine works on what has come in (StreamingLoad), and saved
// while the engine still works on its end (StreamingSave).
//
// The save opens its WAVE file before the engine runs, and a thread of its
// own writes the bytes the engine has finished, so only the last piece is
// left for after the engine. What is said, and when, is as the save after
// the engine says it: the writer's boxes wait until Finish, and its
// progress is that of the whole save, shown then. The pages of samples it
// has written go back to the system as it goes (they read as zeros then):
// it is for a sound that is released once saved.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/msgbox.h"
#include "wave/current_wave.h"
#include "wave/wave_writer.h"

namespace cli {

// The samples of a WAVE file read into their block in pieces; the engine
// waits only for the ones it is about to use.
class StreamingLoad {
 public:
  // Reads `count` bytes from `offset` of the host file `path` into
  // `samples`. A read that fails leaves zeros in what it could not read.
  StreamingLoad(const std::string& path, DWORD offset, BYTE FAR* samples, DWORD count);
  ~StreamingLoad();  // waits for the read to end
  StreamingLoad(const StreamingLoad&) = delete;
  StreamingLoad& operator=(const StreamingLoad&) = delete;

  // Returns once the first `bytes` samples are in memory; from any one thread.
  void Await(DWORD bytes) {
    if (bytes <= known_) return;
    Wait(bytes);
  }
  // Waits for the whole read; false when it failed.
  bool Complete();

 private:
  void Read(const std::string& path, DWORD offset);
  void Wait(DWORD bytes);

  BYTE FAR* samples_;
  DWORD count_;
  std::atomic<DWORD> read_{0};  // grows to count_, the reader's
  DWORD known_ = 0;             // the waiter's last look at read_
  bool failed_ = false;         // read once read_ is count_
  std::thread thread_;
};

class StreamingSave {
 public:
  // Opens the file at `path` for the samples of `wave` (a loaded sound).
  StreamingSave(const std::string& path, const WaveRecord& wave);
  ~StreamingSave();  // a save not finished is abandoned: the old file stays
  StreamingSave(const StreamingSave&) = delete;
  StreamingSave& operator=(const StreamingSave&) = delete;

  // The first `bytes` samples are final: the engine changes them no more.
  // Quick when the count grew little; may be called from any one thread.
  void Finished(DWORD bytes);
  // After the engine: all the samples are final. Says what the writer said,
  // writes the rest with the progress of the whole save and completes the
  // file; SaveWaveFile's result (1 when the file is complete).
  WORD Finish();
  // The engine made nothing to save: the file is dropped, unsaid.
  void Abandon();

 private:
  void Write();
  void Stop();

  const BYTE FAR* samples_;
  DWORD count_;
  WaveWriter FAR* writer_ = nullptr;
  std::vector<platform::MessageBoxCall> boxes_;  // said by OpenWaveWriter
  std::mutex mutex_;
  std::condition_variable changed_;
  DWORD finished_ = 0;  // under mutex_
  bool stop_ = false;   // under mutex_
  DWORD told_ = 0;      // the count last handed to the thread
  DWORD written_ = 0;   // the thread's, read after it ended
  std::thread thread_;
};

}  // namespace cli
