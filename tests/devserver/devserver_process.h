// Runs quendra-devserver as a child process for a test: writes its configuration, reads its base
// address and the request lines it prints, and stops it when the object goes.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.h"
#include "support/run_command.h"

namespace quendra::test {

class DevServerProcess {
public:
    explicit DevServerProcess(const nlohmann::json& config, std::string program = QUENDRA_BIN_DIR "/quendra-devserver") {
        configPath_ = dir_ / "devserver.json";
        std::ofstream(configPath_) << config.dump(2);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Dies with the test even when the test crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(program.c_str(), program.c_str(), "--config", configPath_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        outFd_ = out[0];
        reader_ = std::thread([this] { ReadLines(); });
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(20), [this] { return !lines_.empty() || eof_; });
        if (!lines_.empty()) base_ = lines_.front();
    }

    ~DevServerProcess() {
        (void)Stop();
        if (reader_.joinable()) reader_.join();
        if (outFd_ >= 0) close(outFd_);
    }

    // SIGTERM, then the exit status; -1 when it did not exit by itself (a server still running
    // after 10 s is killed).
    int Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int raw = 0;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (waitpid(pid_, &raw, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > limit) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &raw, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            pid_ = -1;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        return status_;
    }

    // Whether the server's end of the connection `client` (a connected socket of this test) has
    // TCP_NODELAY: the child's sockets are looked at through pidfd_getfd. Nothing when no socket
    // of the server has `client` as its peer within the time limit.
    std::optional<bool> PeerNoDelay(int client, std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        sockaddr_storage mine{};
        socklen_t mineLength = sizeof mine;
        if (getsockname(client, reinterpret_cast<sockaddr*>(&mine), &mineLength) != 0) return std::nullopt;
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (pidfd < 0) return std::nullopt;
        std::optional<bool> found;
        // The server may not have accepted yet.
        for (auto end = std::chrono::steady_clock::now() + limit; !found && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec)) {
                const int theirs = std::atoi(e.path().filename().c_str());
                const int fd = static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, theirs, 0));
                if (fd < 0) continue;
                sockaddr_storage peer{};
                socklen_t peerLength = sizeof peer;
                if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 && peerLength == mineLength &&
                    std::memcmp(&peer, &mine, mineLength) == 0) {
                    int on = 0;
                    socklen_t onLength = sizeof on;
                    if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &onLength) == 0) found = on != 0;
                }
                close(fd);
                if (found) break;
            }
        }
        close(pidfd);
        return found;
    }

    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool ok() const { return !base_.empty(); }
    pid_t pid() const { return pid_; }
    // Every line printed so far, the base address first.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // "http://127.0.0.1:<port>/"
    const std::string& base() const { return base_; }
    // Every "<METHOD> <target>" line printed so far.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return lines_.empty() ? std::vector<std::string>{} : std::vector<std::string>(lines_.begin() + 1, lines_.end());
    }
    bool WaitForRequests(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, timeout, [&] { return lines_.size() >= n + 1 || eof_; }) && lines_.size() >= n + 1;
    }
    const std::string& folder() const { return dirText_; }

private:
    void ReadLines() {
        std::string pending;
        char buf[4096];
        for (;;) {
            ssize_t n = read(outFd_, buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, static_cast<size_t>(n));
            size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                {
                    std::lock_guard lock(mutex_);
                    lines_.push_back(pending.substr(0, nl));
                }
                pending.erase(0, nl + 1);
                cv_.notify_all();
            }
        }
        std::lock_guard lock(mutex_);
        eof_ = true;
        cv_.notify_all();
    }

    TempDir dirHolder_;
    std::filesystem::path dir_ = dirHolder_.path;
    std::string dirText_ = dirHolder_.str();
    std::string configPath_;
    pid_t pid_ = -1;
    int status_ = -1;
    int outFd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    bool eof_ = false;
    std::string base_;
};

using DevServerRun = CommandResult;  // standard output only

// Runs quendra-devserver with `args` to its end (for arguments that make it exit at once).
inline DevServerRun RunDevServer(const std::vector<std::string>& args) {
    return RunCommand(QUENDRA_BIN_DIR "/quendra-devserver", args, false);
}

}  // namespace quendra::test
