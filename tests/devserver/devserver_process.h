// Runs quendra-devserver as a child process for a test: writes its configuration, reads its base
// address and the request lines it prints, and stops it when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.h"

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
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (outFd_ >= 0) close(outFd_);
    }

    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool ok() const { return !base_.empty(); }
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
    int outFd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    bool eof_ = false;
    std::string base_;
};

}  // namespace quendra::test
