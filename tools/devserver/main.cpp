// quendra-devserver --config FILE.json: serves the start-up queries, the login verification and
// update trees on loopback. Prints its base address as the first line; stops on SIGINT/SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "tools/devserver/dev_server.h"
#include "tools/devserver/devserver_config.h"
#include "tools/devserver/game_servers.h"
#include "tools/devserver/www_folder.h"

namespace {

constexpr const char* kUsage = "usage: quendra-devserver --config FILE.json\n";

constexpr const char* kHelp =
    "quendra-devserver: the development servers on loopback: the login-server list, the update\n"
    "information, the login verification, update trees with faults per route, pictures and\n"
    "remote bundles (www), and the game servers (game_http, game_tcp) the configuration names.\n"
    "See tools/devserver/README.md.\n"
    "\n"
    "usage: quendra-devserver --config FILE.json\n"
    "       quendra-devserver --help | -h\n"
    "\n"
    "options:\n"
    "  --config FILE.json  the configuration; relative folders are relative to it\n"
    "  -h, --help          print this help on standard output and exit with status 0\n"
    "\n"
    "Standard output: the base address (http://127.0.0.1:<port>/) first, then a \"game_http <url>\"\n"
    "and a \"game_tcp <host>:<port>\" line for each game server configured, then one line per\n"
    "request. Errors go to standard error. SIGINT or SIGTERM stops the servers.\n"
    "\n"
    "exit status:\n"
    "  0  stopped by SIGINT or SIGTERM once the base address is out, or --help\n"
    "  1  the configuration cannot be read or is invalid, a www bundle source does not build, or\n"
    "     the server cannot bind its address\n"
    "     (both before the base address is printed); a game server key is invalid or a game\n"
    "     server cannot listen (after the base address); accepting connections failed\n"
    "  2  a bad command line: an unknown argument, or no --config FILE\n";

bool IsHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

}  // namespace

int main(int argc, char** argv) {
    std::string configPath;
    for (int i = 1; i < argc; ++i) {
        if (IsHelp(argv[i])) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) {
            configPath = argv[++i];
        } else if (std::strcmp(argv[i], "--config") == 0) {
            std::fprintf(stderr, "quendra-devserver: --config needs a file\n%s", kUsage);
            return 2;
        } else {
            std::fprintf(stderr, "quendra-devserver: unknown argument %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (configPath.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    std::string error;
    auto config = quendra::devserver::Config::Load(configPath, error);
    if (!config) {
        std::fprintf(stderr, "quendra-devserver: %s\n", error.c_str());
        return 1;
    }

    std::unique_ptr<quendra::devserver::WwwFolder> www;
    if (!config->www.empty()) {
        www = quendra::devserver::WwwFolder::Build(config->www, error);
        if (!www) {
            std::fprintf(stderr, "quendra-devserver: %s\n", error.c_str());
            return 1;
        }
        config->trees["www"] = www->folder();
    }

    // Signals go to one waiting thread, never into the middle of a request.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    quendra::devserver::DevServer server(std::move(*config));
    if (!server.Bind(error)) {
        std::fprintf(stderr, "quendra-devserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", server.base().c_str());
    std::fflush(stdout);
    // The game servers the same file names (GAME.md); their address lines follow the base line.
    auto game = quendra::devserver::GameServers::Start(configPath, error);
    if (!game) {
        std::fprintf(stderr, "quendra-devserver: %s\n", error.c_str());
        return 1;
    }

    std::atomic<bool> listenReturned{false};
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        // A stop that lands before the listener runs is lost (a test may stop the server as soon
        // as it has read the base line): wait for the listener first.
        while (!listenReturned && !server.Listening()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!listenReturned) server.Stop();
    });
    bool ok = server.Listen();
    listenReturned = true;
    if (!ok) std::fprintf(stderr, "quendra-devserver: listening failed\n");
    // Listen also returns on its own failure; release the waiter then.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return ok ? 0 : 1;
}
