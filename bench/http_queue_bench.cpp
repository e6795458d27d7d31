// HTTP request-queue throughput (requests per second, 256 in flight, small bodies) against
// `curl --parallel` on the same development game endpoint, measured in the same run.
// Usage: http_queue_bench [requests]
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "framework/http_scramble.h"
#include "net/net_work_config.h"
#include "net/net_work_msg.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
// Used for the queue's window, its connections per host and curl's parallel limit, so both sides
// run with the same concurrency.
constexpr int kInFlight = 256;

// quendra-devserver with only the game endpoint; its address from the "game_http" line.
class DevServer {
public:
    // Starts the server and blocks until it has printed its address; without one the whole program
    // exits. The server program is looked up beside this executable, so the working directory
    // doesn't matter.
    explicit DevServer(const fs::path& folder) {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "quendra-devserver";
        const fs::path config = folder / "devserver.json";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the child reads it.
        std::ofstream(config) << R"({"game_http": {}})";
        int out[2];
        if (pipe(out) != 0) std::exit(1);
        pid_ = fork();
        if (pid_ == 0) {
            // The kernel ends the server if this process dies first, which covers the exits that
            // never reach the destructor. The setting survives execl.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(program.c_str(), program.c_str(), "--config", config.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit skips the exit handlers and stdio buffers copied
            // from the parent.
            _exit(127);
        }
        // While the parent held a write end, fgets would never see end of file, and a server that
        // failed to start would hang the loop below.
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[512];
        while (url_.empty() && std::fgets(line, sizeof line, lines)) {
            std::string text(line);
            // The prefix is 10 characters long, and a last kept character at index L leaves L - 9
            // characters after it. For "game_http abc\n", L is 12 and the result is the 3
            // characters "abc".
            if (text.rfind("game_http ", 0) == 0) url_ = text.substr(10, text.find_last_not_of("\r\n") - 9);
        }
        if (url_.empty()) {
            std::fprintf(stderr, "quendra-devserver did not start (%s)\n", program.c_str());
            std::exit(1);
        }
    }
    ~DevServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

// Builds three 32-bit little-endian integers, the last being the token's length, followed by the
// token and the data. With a 5-byte token and "ping" that is 12 + 5 + 4 = 21 bytes.
std::vector<std::uint8_t> Body(const std::string& data) {
    std::vector<std::uint8_t> body;
    auto put = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    };
    const std::string& token = quendra::NetWorkConfig::token;
    put(1);
    put(0);
    put(static_cast<std::int32_t>(token.size()));
    body.insert(body.end(), token.begin(), token.end());
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

double QueueRequestsPerSecond(const std::string& url, int requests, int& failures) {
    quendra::NetWorkConfig::server_urls[0] = url;
    quendra::NetWorkMsg& queue = quendra::NetWorkMsg::Instance();
    queue.worker().SetMaxHostConnections(kInFlight);
    quendra::LogCapture log;
    const std::vector<std::uint8_t> data{'p', 'i', 'n', 'g'};
    int posted = 0, delivered = 0;
    const auto start = Clock::now();
    while (delivered < requests) {
        // Tops the window up to 256. If 100 of the first 256 requests are done after Update,
        // Pending is 156, delivered becomes 100 and the next pass posts 100 more.
        while (posted - delivered < kInFlight && posted < requests) {
            queue.act(1, data, 0, false);
            ++posted;
        }
        // A fast frame loop: the queue, not the frame rate, should be what limits.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        queue.Update();
        // Whatever is no longer pending counts as delivered, failed or not. This relies on the
        // queue being empty when the function starts.
        delivered = posted - static_cast<int>(queue.Pending());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Failures are taken from the log lines captured during this call, as the loop above can't
    // tell them from successes.
    failures = static_cast<int>(log.Count("Exception raised!"));
    return requests / seconds;
}

double CurlRequestsPerSecond(const std::string& url, int requests, const fs::path& folder, int& failures) {
    std::vector<std::uint8_t> body = Body("ping");
    // Scrambled in place, so the file holds the bytes as they go over the wire and curl has no
    // such work inside the timing.
    quendra::HttpScramble::ScrambleBytes(std::span<std::uint8_t>(body));
    const fs::path bodyFile = folder / "body.bin";
    std::ofstream(bodyFile, std::ios::binary).write(reinterpret_cast<const char*>(body.data()), body.size());
    // The [1-N] range makes one curl process send N requests with differing queries. An empty
    // Expect header stops curl from waiting for a 100-continue reply. The -w format puts each
    // status code on a line of its own, even after a body without a final newline.
    const std::string command = "curl -s --parallel --parallel-immediate --parallel-max " + std::to_string(kInFlight) +
                                " -H 'Content-Type: application/x-www-form-urlencoded' -H 'Connection: close'"
                                " -H 'Expect:' --data-binary @" + bodyFile.string() + " -w '\\n%{http_code}\\n' '" +
                                url + "?n=[1-" + std::to_string(requests) + "]' 2>/dev/null";
    const auto start = Clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out) std::exit(1);
    int ok = 0;
    char line[256];
    // Only a line that is exactly 200 counts; anything else, including a request that got no
    // response, ends up in failures.
    while (std::fgets(line, sizeof line, out))
        if (std::string(line) == "200\n") ++ok;
    pclose(out);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    failures = requests - ok;
    return requests / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int requests = argc > 1 ? std::atoi(argv[1]) : 4000;
    quendra::Log::SetConsoleEnabled(false);
    const fs::path folder = fs::temp_directory_path() / ("quendra-http-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    double queue = 0, curl = 0;
    int queueFailures = 0, curlFailures = 0;
    {
        // The inner block stops and reaps the server before its folder is removed.
        DevServer server(folder);
        // Interleaved, best of three, so both meet the same server and machine state.
        for (int round = 0; round < 3; ++round) {
            int f = 0;
            // Speed keeps the best round while failures add up over all three, so with 4000
            // requests they are out of 12000.
            queue = std::max(queue, QueueRequestsPerSecond(server.url(), requests, f));
            queueFailures += f;
            curl = std::max(curl, CurlRequestsPerSecond(server.url(), requests, folder, f));
            curlFailures += f;
        }
    }
    fs::remove_all(folder);
    std::printf("%-22s %12s %10s\n", "", "requests/s", "failures");
    std::printf("%-22s %12.0f %10d\n", "NetWorkMsg queue", queue, queueFailures);
    std::printf("%-22s %12.0f %10d\n", "curl --parallel", curl, curlFailures);
    std::printf("ratio queue/curl: %.2f (%d requests, %d in flight)\n", queue / curl, requests, kInFlight);
    return 0;
}
