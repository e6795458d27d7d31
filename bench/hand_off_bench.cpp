// The main-thread hand-off under a flood of results (one posted function per result against one
// coalesced channel per producer), and how often idle background threads wake.
// Usage: hand_off_bench [results]
#include <dirent.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/hand_off.h"
#include "engine/core/world.h"
#include "net/socket_client_cs.h"
#include "update/thread_manager.h"
#include "update/un_zip_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time of one flood, from just before the producer starts until it has been joined, and the
// frames the main thread ran meanwhile.
struct Flood {
    double seconds = 0;
    long frames = 0;
};

// A producer thread hands `count` results over while the main thread runs frames until it has them.
template <class Hand>
Flood Run(long count, std::mutex& lock, std::vector<long>& queue, Hand hand) {
    long taken = 0;
    Flood f;
    const auto start = Clock::now();
    // Capturing by reference works because the thread is joined before this function returns, so
    // count, hand, lock and queue outlive it.
    std::thread producer([&] {
        for (long i = 0; i < count; ++i) hand(lock, queue, i);
    });
    // The loop ends on results, not on frames: hand must lead to exactly one element in queue per
    // call, or this never finishes. If three frames find 50000, 120000 and 30000 results, a count
    // of 200000 is reached with frames at 3.
    while (taken < count) {
        // The frame runs before the lock is taken. The handed-over functions lock the same
        // non-recursive mutex, so holding it across Tick would deadlock.
        quendra::World::Get().Tick(1.0 / 60);
        ++f.frames;
        std::lock_guard guard(lock);
        taken += static_cast<long>(queue.size());
        queue.clear();
    }
    producer.join();
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return f;
}

// Linux lists each thread of the process as a directory named by its thread id; the dot entries
// are skipped. If the directory can't be opened the set is empty.
std::set<std::string> Tasks() {
    std::set<std::string> out;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.insert(e->d_name);
        closedir(d);
    }
    return out;
}

// Reads the status file word by word and adds the two switch counters, so 12 voluntary and 3
// involuntary give 15. A thread that has ended has no file to open and yields 0.
long Switches(const std::string& tid) {
    std::ifstream status("/proc/self/task/" + tid + "/status");
    std::string key;
    long value = 0, sum = 0;
    while (status >> key) {
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
            status >> value;
            sum += value;
        }
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 200000;

    // Posting into the main thread's queue; the drain moves the results where the frame finds them.
    std::mutex lock;
    std::vector<long> queue;
    Flood posted = Run(count, lock, queue, [](std::mutex& lock, std::vector<long>& queue, long i) {
        // i is captured by value because the producer's loop moves on before the function runs;
        // lock and queue belong to main and outlive the flood.
        quendra::HandOff::Post([&lock, &queue, i] {
            std::lock_guard guard(lock);
            queue.push_back(i);
        });
    });
    // The producer keeps its own queue and signals its channel.
    std::mutex chLock;
    std::vector<long> pending;
    quendra::HandOff::Channel channel([&] {
        std::vector<long> batch;
        {
            std::lock_guard guard(chLock);
            // Swapping takes everything pending in one step, so the producer is blocked only
            // briefly. chLock is released before lock is taken, so the two are never held
            // together.
            batch.swap(pending);
        }
        std::lock_guard guard(lock);
        queue.insert(queue.end(), batch.begin(), batch.end());
    });
    Flood coalesced = Run(count, lock, queue, [&](std::mutex&, std::vector<long>&, long i) {
        {
            std::lock_guard guard(chLock);
            pending.push_back(i);
        }
        // Signalled after the push: the other way round, the channel's function could run before
        // the last result is pending, and Run would wait for it forever.
        channel.Signal();
    });
    std::printf("hand-off flood, %ld results from one producer thread:\n", count);
    std::printf("  one Post per result        %8.1f ns/result  (%ld frames)\n", posted.seconds * 1e9 / count, posted.frames);
    std::printf("  one Channel per producer   %8.1f ns/result  (%ld frames)\n", coalesced.seconds * 1e9 / count,
                coalesced.frames);

    // Each background thread with nothing to do, for one second.
    std::set<std::string> known = Tasks();
    // Returns the threads not seen before and remembers them, so each call reports only those
    // started since the last one. The calls below must therefore directly follow the start of the
    // group they are to name.
    auto started = [&known] {
        std::vector<std::string> fresh;
        for (const auto& t : Tasks())
            if (known.insert(t).second) fresh.push_back(t);
        return fresh;
    };
    auto* manager = quendra::GameObject::Create("GameManager")->AddComponent<quendra::ThreadManager>();
    quendra::World::Get().Tick(1.0 / 60);
    const std::vector<std::string> download = started();
    quendra::SocketImpl::SocketClient_CS socket;  // its thread starts with the first client
    const std::vector<std::string> sockets = started();
    std::atomic<bool> unzipped{false};
    // An empty job list still brings up the pool; the wait has a 50 ms deadline, so the flag is
    // checked again even when nothing arrives.
    quendra::UnZipManager::UnZip({}, nullptr, [&] { unzipped = true; });
    while (!unzipped) (void)quendra::HandOff::WaitForResults(Clock::now() + std::chrono::milliseconds(50));
    const std::vector<std::string> pool = started();
    if (!manager->threadRunning() || download.empty()) {
        std::fprintf(stderr, "hand_off_bench: no download thread\n");
        return 1;
    }
    // threads refers to the vectors above rather than copying them; first is the switch total
    // before the idle second.
    struct Group {
        const char* name;
        const std::vector<std::string>& threads;
        long first = 0;
    };
    Group groups[] = {{"download thread", download}, {"socket thread", sockets}, {"unzip pool", pool}};
    for (auto& g : groups)
        for (const auto& t : g.threads) g.first += Switches(t);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::printf("idle for 1 s, wake-ups (context switches):\n");
    for (auto& g : groups) {
        long now = 0;
        // The same threads are summed again, and the earlier total is subtracted when printing: 40
        // before and 43 after show as 3.
        for (const auto& t : g.threads) now += Switches(t);
        std::printf("  %-16s %zu thread(s)  %6ld\n", g.name, g.threads.size(), now - g.first);
    }
    quendra::UnZipManager::Shutdown();
    quendra::World::Shutdown();
    return 0;
}
