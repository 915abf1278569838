// Saving the current wave while an engine still works on its end: the WAVE
// file is opened before the engine runs, and a thread of its own writes the
// bytes the engine has finished, so the save runs alongside the engine and
// only its last piece is left for after it. What is said, and when, is as
// the save after the engine says it: the writer's boxes wait until Finish,
// and its progress is that of the whole save, shown then.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/msgbox.h"
#include "wave/current_wave.h"
#include "wave/wave_writer.h"

namespace cli {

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
