// read_ahead.cpp -- Area directories read by worker threads before the lister reaches them.
#include "listing/read_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host.h"

namespace tarvel {

namespace {

constexpr unsigned kDefaultThreadLimit = 8;
constexpr unsigned kThreadLimit = 64;
// Areas read ahead per worker: enough to keep every worker busy while the
// lister works through a few small areas; memory stays bounded by this
// many directories whatever the number of areas.
constexpr size_t kAreasPerWorker = 3;
// A sleeping worker is woken once this many reads wait, not for every one:
// each wake-up costs the lister a system call (tens of microseconds on some
// machines), while an awake worker takes every waiting read before it
// sleeps again. Reads that never reach the batch (the last areas of a
// run) are done by the lister itself when their turn comes.
constexpr size_t kWakeBatch = 4;

/// One area's directory, asked for by the lister's thread and read by a worker.
struct Slot {
  uint32_t Ticket = 0;
  std::string Directory;
  uint64_t AskedAt = 0;  // the host's change count when the read was asked for
  DirectoryIndex Index;
  bool Started = false;
  bool Done = false;
};

struct Workers {
  std::mutex Lock;
  std::condition_variable Work;      // a slot was queued, or the workers are to stop
  std::condition_variable Finished;  // a slot was read
  std::deque<std::shared_ptr<Slot>> Queue;  // asked for, in ticket order (started or not)
  std::vector<std::thread> Threads;
  bool Stopping = false;
};
Workers g_workers;

void WorkerLoop() {
  std::unique_lock<std::mutex> lock(g_workers.Lock);
  for (;;) {
    g_workers.Work.wait(lock, [] {
      if (g_workers.Stopping) return true;
      return std::any_of(g_workers.Queue.begin(), g_workers.Queue.end(),
                         [](const std::shared_ptr<Slot>& slot) { return !slot->Started; });
    });
    if (g_workers.Stopping) return;
    std::shared_ptr<Slot> slot;
    for (const std::shared_ptr<Slot>& queued : g_workers.Queue) {
      if (!queued->Started) {
        slot = queued;
        break;
      }
    }
    slot->Started = true;
    lock.unlock();
    slot->Index.Read(slot->Directory);
    lock.lock();
    slot->Done = true;
    g_workers.Finished.notify_all();
  }
}

unsigned ThreadsFromEnvironment() {
  const std::string value = EnvironmentValue("TARVEL_THREADS");
  if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
  const unsigned threads = unsigned(std::stoul(value));
  return threads >= 1 && threads <= kThreadLimit ? threads : 0;
}

}  // namespace

// A value that is no number from 1 to 64 is passed over for the default, so
// a typing error never stops a nightly run.
unsigned ListPassThreads() {
  if (unsigned threads = ThreadsFromEnvironment()) return threads;
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores, 1u, kDefaultThreadLimit);
}

DirectoryReadAhead::DirectoryReadAhead() {
  const unsigned threads = ListPassThreads();
  std::lock_guard<std::mutex> lock(g_workers.Lock);
  g_workers.Stopping = false;
  g_workers.Queue.clear();
  for (unsigned i = 1; i < threads; ++i) {
    try {
      g_workers.Threads.emplace_back(WorkerLoop);
    } catch (const std::system_error&) {
      break;  // fewer workers, or none: the lister reads what is not read ahead
    }
  }
}

DirectoryReadAhead::~DirectoryReadAhead() {
  {
    std::lock_guard<std::mutex> lock(g_workers.Lock);
    g_workers.Stopping = true;
  }
  g_workers.Work.notify_all();
  for (std::thread& thread : g_workers.Threads) thread.join();
  g_workers.Threads.clear();
  g_workers.Queue.clear();
  g_workers.Stopping = false;
}

size_t ReadAheadDepth() { return g_workers.Threads.size() * kAreasPerWorker; }

void QueueDirectoryRead(uint32_t ticket, std::string directory) {
  if (g_workers.Threads.empty()) return;
  auto slot = std::make_shared<Slot>();
  slot->Ticket = ticket;
  slot->Directory = std::move(directory);
  slot->AskedAt = HostChangeCount();
  size_t waiting = 0;
  {
    std::lock_guard<std::mutex> lock(g_workers.Lock);
    g_workers.Queue.push_back(std::move(slot));
    for (const std::shared_ptr<Slot>& queued : g_workers.Queue) waiting += queued->Started ? 0 : 1;
  }
  if (waiting >= kWakeBatch) g_workers.Work.notify_one();
}

void TakeDirectoryIndex(uint32_t ticket, std::string_view directory, DirectoryIndex& index) {
  std::shared_ptr<Slot> slot;
  {
    std::unique_lock<std::mutex> lock(g_workers.Lock);
    std::deque<std::shared_ptr<Slot>>& queue = g_workers.Queue;
    while (!queue.empty() && queue.front()->Ticket < ticket) queue.pop_front();
    if (!queue.empty() && queue.front()->Ticket == ticket) {
      slot = std::move(queue.front());
      queue.pop_front();
      if (slot->Directory != directory) {
        slot.reset();
      } else if (slot->Started) {
        g_workers.Finished.wait(lock, [&slot] { return slot->Done; });
      } else {
        slot->Started = true;  // not begun yet: quicker to read it here
        slot.reset();
      }
    }
  }
  if (slot && !DirectoryChangedSince(slot->Index.Stamp(), slot->AskedAt)) {
    std::swap(index, slot->Index);
    return;
  }
  index.Read(directory);
}

}  // namespace tarvel
