// The band pass shared among threads that work ahead of the caller's, with
// the bytes, reports and breaks of one thread; the sample loop itself is
// filter.cpp's.
#include "processing/filter_ahead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel.h"

namespace filter_loop {

namespace {

// The sound is cut into segments at reported samples. This thread goes
// through them in order, in place; other threads take segments ahead of
// it, each starting a warm-up stretch before its segment from a state of
// its own making and storing on a block of its own. A recursion's whole
// state after a sample is its last two inputs and outputs, and the inputs
// are the sound's bytes, so two runs that reach the same state at the same
// sample go on alike from there. When this thread comes to a segment
// another one took, it checks the state that one started with against the
// one it has: where they differ, the segment is worked again from the
// right state until it comes to the state its thread had at one of the
// reports (that thread's bytes are right from there on), or to its end.
// So the bytes are always those of one thread; the others only save time,
// when their warm-ups come right. While a segment is still being worked
// on, this thread takes one nobody has yet, as the others do.

constexpr LONG kReportStep = kLowPassProgressMask + 1;
// Segments for each thread: few enough that the warm-ups cost little,
// enough that none waits long for another to end its segment.
constexpr unsigned kSegmentsPerThread = 4;
// Threads unless told: a 10-minute sound read as it is filtered takes no
// less time with more (measured on 15 cores: the same from 6 on), they
// only take the machine's time.
constexpr unsigned kMostThreads = 8;

FilterThreads& ChosenThreads() {
  static FilterThreads threads{0, LONG{1} << 18, LONG{1} << 14};
  return threads;
}

// The two passes at a report i of the low-pass, as the loop that keeps the
// high-pass four samples behind has them: the low-pass after sample i - 1,
// the high-pass after sample i - 5 (inputs c1, c2, outputs y1, y2), and the
// bytes the low-pass stored for the high-pass that it has not taken yet.
struct Checkpoint {
  LONG low[4];
  LONG high[4];
  BYTE stored[4];  // at i - 8 .. i - 5
};

void Keep(const Recursion& r, LONG (&state)[4]) {
  state[0] = r.c1;
  state[1] = r.c2;
  state[2] = r.y1;
  state[3] = r.y2;
}

void Restore(Recursion& r, const LONG (&state)[4]) {
  r.c1 = state[0];
  r.c2 = state[1];
  r.y1 = state[2];
  r.y2 = state[3];
}

Checkpoint At(const Recursion& low, const Recursion& high, const BYTE FAR* stored) {
  Checkpoint c;
  Keep(low, c.low);
  Keep(high, c.high);
  std::memcpy(c.stored, stored, sizeof c.stored);
  return c;
}

// Whether the two go on alike (the stored bytes are then alike too, but
// for the two the high-pass has already taken).
bool Alike(const Checkpoint& a, const Checkpoint& b) {
  return std::equal(a.low, a.low + 4, b.low) && std::equal(a.high, a.high + 4, b.high);
}

// A segment: the joined loop's samples from .. to.
struct Segment {
  LONG from = 0, to = 0;
  LONG warm = 0;                   // a thread that works ahead starts here
  std::unique_ptr<BYTE[]> bytes;   // samples warm .. to - 4 as that thread stores them (none: not had)
  std::vector<Checkpoint> points;  // at from and each report after it
  Checkpoint end{};                // at to
  bool inPlace = false;            // the first thread's, which works it in place
  std::atomic<bool> warmed{false};  // its thread has read all it reads before from
  std::atomic<bool> done{false};    // its thread has worked it through

  Track Stores() const { return Track{bytes.get(), warm}; }
  Checkpoint& PointAt(LONG i) { return points[static_cast<size_t>((i - from) / kReportStep)]; }
};

class Ahead {
 public:
  Ahead(const FilterSection& low, const FilterSection& high, const FilterWatch* watch)
      : low_(low), high_(high), s_(low.samples), count_(low.count), watch_(watch) {}
  ~Ahead() { Stop(); }

  // As RunAhead.
  bool Run(Recursion& lowPass, Recursion& highPass, LONG& k, LONG& stopped);

 private:
  bool Plan(size_t& helpers);
  LONG InPlace(Recursion& lowPass, Recursion& highPass, LONG& k, LONG from, LONG to, size_t next);
  bool Take(size_t j);
  std::unique_ptr<BYTE[]> Block();
  void MayStoreOver(size_t j);
  void Serve(size_t j);
  void Work(Segment& g);
  void Redo(Segment& g, const Checkpoint& truth);
  void Feed();
  void WaitFor(LONG bytes) const;
  void Tell(LONG next);
  void Stop();

  const FilterSection& low_;
  const FilterSection& high_;
  BYTE FAR* s_;
  LONG count_;
  const FilterWatch* watch_;
  std::atomic<LONG> arrived_{0};  // the samples in memory
  std::atomic<bool> stop_{false};
  std::unique_ptr<Segment[]> segments_;
  size_t parts_ = 0;
  std::atomic<size_t> next_{0};  // the first segment nobody has taken
  size_t blockSize_ = 0;
  std::mutex blocksMutex_;
  std::vector<std::unique_ptr<BYTE[]>> blocks_;  // under blocksMutex_: those committed segments left
  std::thread feeder_;
  std::vector<std::thread> threads_;
  LONG told_ = 0;
};

// The feeder waits for the watch in pieces, so that the other threads have
// theirs as they come in. It alone calls the watch's await.
constexpr LONG kFeedPiece = LONG{1} << 16;

void Ahead::Feed() {
  for (LONG fed = 0; fed < count_;) {
    fed = std::min(count_, fed + kFeedPiece);
    watch_->await(watch_->context, fed);
    arrived_.store(fed, std::memory_order_release);
    arrived_.notify_all();
  }
}

void Ahead::WaitFor(LONG bytes) const {
  for (LONG now = arrived_.load(std::memory_order_acquire); now < bytes;
       now = arrived_.load(std::memory_order_acquire))
    arrived_.wait(now, std::memory_order_acquire);
}

void WaitUntil(const std::atomic<bool>& flag) {
  while (!flag.load(std::memory_order_acquire)) flag.wait(false, std::memory_order_acquire);
}

// Counts grow: a segment worked in place and the segment after it may
// tell the same.
void Ahead::Tell(LONG next) {
  if (next <= told_) return;
  told_ = next;
  TellFinished(watch_, next);
}

void Ahead::Stop() {
  stop_.store(true, std::memory_order_relaxed);
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  if (feeder_.joinable()) feeder_.join();
}

bool Ahead::Plan(size_t& helpers) {
  const FilterThreads& chosen = ChosenThreads();
  const unsigned threads = chosen.threads ? chosen.threads : std::min(platform::UsableProcessors(), kMostThreads);
  const LONG warmUp = std::max(kReportStep, (chosen.warmUp + kReportStep - 1) / kReportStep * kReportStep);
  const LONG shortest = std::max(chosen.shortest, warmUp + 2 * kReportStep);
  const size_t segments = std::min<size_t>(size_t{threads} * kSegmentsPerThread,
                                           static_cast<size_t>(std::max(count_ / shortest, LONG{1})));
  if (threads < 2 || segments < 2) return false;
  const size_t parts = segments - 1;  // the first is this thread's
  const auto cut = [&](size_t segment) {
    return static_cast<LONG>(static_cast<int64_t>(count_) * static_cast<int64_t>(segment) /
                             static_cast<int64_t>(segments) / kReportStep * kReportStep);
  };
  try {
    segments_.reset(new Segment[parts]);
    for (size_t j = 0; j < parts; ++j) {
      Segment& g = segments_[j];
      g.from = cut(j + 1);
      g.to = j + 1 < parts ? cut(j + 2) : count_;
      g.warm = g.from - warmUp;
      g.points.resize(static_cast<size_t>((g.to - g.from + kReportStep - 1) / kReportStep));
      blockSize_ = std::max(blockSize_, static_cast<size_t>(g.to - 4 - g.warm));
    }
    threads_.reserve(threads - 1);
    blocks_.reserve(parts);
  } catch (const std::bad_alloc&) {
    segments_.reset();
    return false;
  }
  parts_ = parts;
  helpers = std::min<size_t>(threads - 1, parts);
  // The first segments are the helpers' from the start.
  next_.store(helpers, std::memory_order_relaxed);
  arrived_.store(watch_ && watch_->await ? 0 : count_, std::memory_order_relaxed);
  return true;
}

// A block to store a segment on: one a committed segment left, so that
// few pages are taken from the system, else a new one (none when memory
// is short: the segment is then worked in place).
std::unique_ptr<BYTE[]> Ahead::Block() {
  {
    std::lock_guard lock(blocksMutex_);
    if (!blocks_.empty()) {
      std::unique_ptr<BYTE[]> block = std::move(blocks_.back());
      blocks_.pop_back();
      return block;
    }
  }
  return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[blockSize_]);
}

// Segment j is nobody's yet: it is this thread's now, to work in place.
bool Ahead::Take(size_t j) {
  size_t nobody = j;
  return next_.compare_exchange_strong(nobody, j + 1);
}

// Before this thread stores over the bytes segment j warms up on: the
// segment becomes its own, or its thread has read them.
void Ahead::MayStoreOver(size_t j) {
  Segment& g = segments_[j];
  if (g.inPlace) return;
  if (Take(j)) {
    g.inPlace = true;
  } else {
    WaitUntil(g.warmed);
  }
}

// This thread's loop in place from `from` to `to`, where segment `next`
// (parts_: none) starts.
LONG Ahead::InPlace(Recursion& lowPass, Recursion& highPass, LONG& k, LONG from, LONG to, size_t next) {
  bool mayStore = next == parts_;
  const auto ready = [&](LONG bytes) {
    WaitFor(bytes);
    if (!mayStore && bytes > segments_[next].warm + 4) {
      MayStoreOver(next);
      mayStore = true;
    }
  };
  return RunLowWindow(lowPass, highPass, k, s_, from, to, count_, ready, [&](LONG told) { Tell(told); });
}

// A helper thread: segment j, then each one nobody has taken yet.
void Ahead::Serve(size_t j) {
  while (j < parts_ && !stop_.load(std::memory_order_relaxed)) {
    Work(segments_[j]);
    j = next_.fetch_add(1);
  }
}

// Works segment g ahead: the warm-up from the start of a sound at g.warm,
// then the segment, with the state at each report kept.
void Ahead::Work(Segment& g) {
  const auto ready = [&](LONG bytes) {
    WaitFor(bytes);
    return !stop_.load(std::memory_order_relaxed);
  };
  Recursion lowPass(low_), highPass(high_);
  g.bytes = Block();
  const Track in = Whole(s_), mine = g.Stores();
  LONG k = 0;
  LONG i = g.warm + 8;
  if (g.bytes && ready(i)) {
    StartBoth(lowPass, highPass, k, in, mine, mine, g.warm, g.to);
    while (i < g.to) {
      const LONG next = std::min(g.to, (i | kLowPassProgressMask) + 1);
      if (!ready(next)) break;
      const Recursion before = lowPass;
      BothSpan(lowPass, highPass, k, in, mine, mine, i, next);
      if (i >= g.from) g.PointAt(i) = At(before, highPass, mine.at(i - 8));
      if (next == g.from) {
        g.warmed.store(true, std::memory_order_release);
        g.warmed.notify_all();
      }
      i = next;
    }
  }
  if (g.bytes && i == g.to) {
    CatchUp(highPass, k, mine, mine, g.to);
    g.end = At(lowPass, highPass, mine.at(g.to - 8));
  }
  // It reads no more (nothing, without a block or once stopped).
  g.warmed.store(true, std::memory_order_release);
  g.warmed.notify_all();
  g.done.store(true, std::memory_order_release);
  g.done.notify_all();
}

// Works g again from `truth`, its right state at g.from, until it comes to
// the state its thread had at a report, or to its end. The low-pass's
// bytes go to a block of their own here, so that the thread's stay.
void Ahead::Redo(Segment& g, const Checkpoint& truth) {
  Recursion lowPass(low_), highPass(high_);
  Restore(lowPass, truth.low);
  Restore(highPass, truth.high);
  // What the high-pass has yet to take of the last two reports' runs.
  BYTE held[2 * kReportStep + 8];
  Track mid{held, g.from - 8};
  std::memcpy(held, truth.stored, sizeof truth.stored);
  const Track in = Whole(s_), out = g.Stores();
  LONG k = g.from - 4;
  for (LONG i = g.from; i < g.to;) {
    const LONG next = std::min(g.to, i + kReportStep);
    const LONG keep = k - 4;
    std::memmove(held, mid.at(keep), static_cast<size_t>(i - 4 - keep));
    mid.first = keep;
    const Recursion before = lowPass;
    BothSpan(lowPass, highPass, k, in, mid, out, i, next);
    if (i > g.from) {
      const Checkpoint now = At(before, highPass, mid.at(i - 8));
      const bool met = Alike(now, g.PointAt(i));
      g.PointAt(i) = now;
      if (met) return;
    }
    i = next;
  }
  CatchUp(highPass, k, mid, out, g.to);
  g.end = At(lowPass, highPass, mid.at(g.to - 8));
}

bool Ahead::Run(Recursion& lowPass, Recursion& highPass, LONG& k, LONG& stopped) {
  size_t helpers = 0;
  if (!Plan(helpers)) return false;
  try {
    if (watch_ && watch_->await) feeder_ = std::thread([this] { Feed(); });
    for (size_t j = 0; j < helpers; ++j) threads_.emplace_back([this, j] { Serve(j); });
  } catch (const std::system_error&) {
    Stop();
    return false;
  }

  stopped = InPlace(lowPass, highPass, k, 0, segments_[0].from, 0);
  if (stopped < segments_[0].from) {
    Stop();
    return true;
  }
  Checkpoint truth = At(lowPass, highPass, s_ + segments_[0].from - 8);
  Tell(segments_[0].from - 4);

  for (size_t j = 0; j < parts_; ++j) {
    Segment& g = segments_[j];
    const bool last = j + 1 == parts_;
    if (!g.inPlace && !Take(j)) {
      // Another thread's: meanwhile this one works ahead too.
      while (!g.done.load(std::memory_order_acquire)) {
        const size_t other = next_.fetch_add(1);
        if (other >= parts_) {
          WaitUntil(g.done);
          break;
        }
        Work(segments_[other]);
      }
      g.inPlace = !g.bytes;
    }
    if (g.inPlace) {
      Restore(lowPass, truth.low);
      Restore(highPass, truth.high);
      k = g.from - 4;
      stopped = InPlace(lowPass, highPass, k, g.from, g.to, j + 1);
      if (stopped < g.to) {
        Stop();
        return true;
      }
      truth = At(lowPass, highPass, s_ + g.to - 8);
      if (!last) Tell(g.to - 4);
      continue;
    }
    if (!Alike(truth, g.points[0])) Redo(g, truth);
    g.points[0] = truth;
    const BYTE FAR* stores = g.Stores().at(g.from - 8);
    for (LONG i = g.from; i < g.to; i += kReportStep) {
      if (NEXTSLIDE(i, count_)) continue;
      // As the loop in place leaves it when broken off at i.
      Stop();
      const Checkpoint& at = g.PointAt(i);
      std::memcpy(s_ + g.from - 8, stores, static_cast<size_t>(i - g.from));
      std::memcpy(s_ + i - 8, at.stored, sizeof at.stored);
      Restore(lowPass, at.low);
      Restore(highPass, at.high);
      k = i - 4;
      stopped = i;
      return true;
    }
    if (!last) MayStoreOver(j + 1);
    std::memcpy(s_ + g.from - 8, stores, static_cast<size_t>(g.to - g.from));
    std::memcpy(s_ + g.to - 8, g.end.stored, sizeof g.end.stored);
    truth = g.end;
    {
      std::lock_guard lock(blocksMutex_);
      blocks_.push_back(std::move(g.bytes));
    }
    // The high-pass's window tells of the last segment's end first itself.
    Tell(last ? g.to - 5 : g.to - 4);
  }
  Restore(lowPass, truth.low);
  Restore(highPass, truth.high);
  k = count_ - 4;
  stopped = count_;
  return true;
}

}  // namespace

bool RunAhead(const FilterSection& low, const FilterSection& high, const FilterWatch* watch, Recursion& lowPass,
              Recursion& highPass, LONG& k, LONG& stopped) {
  return Ahead(low, high, watch).Run(lowPass, highPass, k, stopped);
}

}  // namespace filter_loop

FilterThreads SetFilterThreads(FilterThreads threads) {
  const FilterThreads previous = filter_loop::ChosenThreads();
  filter_loop::ChosenThreads() = threads;
  return previous;
}
