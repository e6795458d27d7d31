// The main-thread hand-off under a flood of results (one posted function per result against one
// coalesced channel per producer), and how often an idle download thread wakes.
// Usage: hand_off_bench [results]
#include <dirent.h>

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
#include "update/thread_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    std::thread producer([&] {
        for (long i = 0; i < count; ++i) hand(lock, queue, i);
    });
    while (taken < count) {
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

std::set<std::string> Tasks() {
    std::set<std::string> out;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.insert(e->d_name);
        closedir(d);
    }
    return out;
}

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
        channel.Signal();
    });
    std::printf("hand-off flood, %ld results from one producer thread:\n", count);
    std::printf("  one Post per result        %8.1f ns/result  (%ld frames)\n", posted.seconds * 1e9 / count, posted.frames);
    std::printf("  one Channel per producer   %8.1f ns/result  (%ld frames)\n", coalesced.seconds * 1e9 / count,
                coalesced.frames);

    // The download thread with nothing to do, for one second.
    const std::set<std::string> before = Tasks();
    auto* manager = quendra::GameObject::Create("GameManager")->AddComponent<quendra::ThreadManager>();
    quendra::World::Get().Tick(1.0 / 60);
    std::string thread;
    for (const auto& t : Tasks())
        if (!before.count(t)) thread = t;
    if (!manager->threadRunning() || thread.empty()) {
        std::fprintf(stderr, "hand_off_bench: no download thread\n");
        return 1;
    }
    const long first = Switches(thread);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::printf("idle download thread: %ld wake-ups in 1 s\n", Switches(thread) - first);
    quendra::World::Shutdown();
    return 0;
}
