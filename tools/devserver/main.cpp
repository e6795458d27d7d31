// quendra-devserver --config FILE.json: serves the start-up queries, the login verification and
// update trees on loopback. Prints its base address as the first line; stops on SIGINT/SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "tools/devserver/dev_server.h"
#include "tools/devserver/devserver_config.h"
#include "tools/devserver/game_servers.h"

int main(int argc, char** argv) {
    std::string configPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) {
            configPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: quendra-devserver --config FILE.json\n");
            return 2;
        }
    }
    if (configPath.empty()) {
        std::fprintf(stderr, "usage: quendra-devserver --config FILE.json\n");
        return 2;
    }
    std::string error;
    auto config = quendra::devserver::Config::Load(configPath, error);
    if (!config) {
        std::fprintf(stderr, "quendra-devserver: %s\n", error.c_str());
        return 1;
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

    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        server.Stop();
    });
    bool ok = server.Listen();
    if (!ok) std::fprintf(stderr, "quendra-devserver: listening failed\n");
    // Listen also returns on its own failure; release the waiter then.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return ok ? 0 : 1;
}
