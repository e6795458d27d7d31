// The development HTTP game endpoint.
#include "tools/devserver/game_http.h"

#include <httplib.h>

#include <chrono>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "framework/http_scramble.h"

namespace quendra::devserver {
namespace {

// Answers scrambled game requests over HTTP with configured or echoed data. RegisterGameHttp
// parses the settings and adds a POST route whose handler unscrambles the body, checks its 12-byte
// header, picks an answer by command number and scrambles the reply. Delayed and silent answers
// block inside GameHttp::Pause, which all requests share, until time runs out or Stop wakes them.
std::int32_t GetLittleEndian(const std::string& s, std::size_t at) {
    const auto* u = reinterpret_cast<const unsigned char*>(s.data() + at);
    // The bytes are widened as unsigned, so a high byte is neither sign-extended nor shifted into
    // an int's sign bit. Bytes 2C 01 00 00 give 0x12C, which is 300.
    return static_cast<std::int32_t>(std::uint32_t{u[0]} | std::uint32_t{u[1]} << 8 | std::uint32_t{u[2]} << 16 |
                                     std::uint32_t{u[3]} << 24);
}

// `error` must be empty on entry, since any text in it after the checks counts as failure. If
// several keys are wrong, the last one checked is reported.
bool ReadAnswer(const nlohmann::json& j, GameHttpAnswer& a, std::string& error) {
    if (!j.is_object()) {
        error = "an answer must be an object";
        return false;
    }
    if (j.contains("status") && !j["status"].is_number_integer()) error = "status must be an integer";
    if (j.contains("data") && !j["data"].is_string()) error = "data must be a string";
    if (j.contains("delay_ms") && !j["delay_ms"].is_number_integer()) error = "delay_ms must be an integer";
    if (j.contains("no_answer") && !j["no_answer"].is_boolean()) error = "no_answer must be true or false";
    if (!error.empty()) return false;
    a.status = j.value("status", 200);
    // Left unset when the key is absent, which selects the echo; "data": "" instead gives an empty
    // reply.
    if (j.contains("data")) a.data = j["data"].get<std::string>();
    a.delayMs = j.value("delay_ms", 0);
    a.noAnswer = j.value("no_answer", false);
    return true;
}

void Handle(GameHttp& game, const httplib::Request& req, httplib::Response& res) {
    std::string body = req.body;
    HttpScramble::ScrambleBytes(body);
    // command, user id, token length: 12 bytes, then the token and the data
    if (body.size() < 12) {
        res.status = 400;
        res.set_content("short header", "text/plain");
        return;
    }
    const int cmd = GetLittleEndian(body, 0);
    const std::int32_t tokenLength = GetLittleEndian(body, 8);
    // The sign is tested before the cast, which would turn -1 into a huge size. Subtracting from
    // the size can't wrap, as at least 12 bytes are present. In a 20-byte body a token length of 5
    // passes and 9 fails.
    if (tokenLength < 0 || static_cast<std::size_t>(tokenLength) > body.size() - 12) {
        res.status = 400;
        res.set_content("bad token length", "text/plain");
        return;
    }
    // In the 20-byte case with a 5-byte token, the data is the 3 bytes from offset 17. A token
    // that fills the rest gives empty data, as substr accepts a start equal to the size.
    std::string data = body.substr(12 + static_cast<std::size_t>(tokenLength));

    GameHttpAnswer answer;
    // A command with no entry keeps the default answer: status 200, no delay, echo.
    if (auto it = game.config().commands.find(cmd); it != game.config().commands.end()) answer = it->second;
    // Takes precedence over the entry's status, data and delay. The request ends with 503 whether
    // the hang limit passed or Stop cut the wait short.
    if (answer.noAnswer) {
        (void)game.Pause(game.config().hangMs);
        res.status = 503;
        return;
    }
    if (answer.delayMs > 0 && !game.Pause(answer.delayMs)) {
        res.status = 503;
        return;
    }
    // Configured data wins over both echo modes. In the example above, the echo is 3 bytes for
    // "data" and all 20 for "body".
    std::string reply = answer.data ? *answer.data : game.config().echoWholeBody ? body : data;
    HttpScramble::ScrambleBytes(reply);
    res.status = answer.status;
    res.set_content(reply, "application/octet-stream");
}

}  // namespace

// Leaves `error` alone on success, so callers pass it in empty; ReadAnswer depends on that.
std::optional<GameHttpConfig> GameHttpConfig::Parse(const nlohmann::json& j, std::string& error) {
    GameHttpConfig c;
    if (!j.is_object()) {
        error = "game_http must be an object";
        return std::nullopt;
    }
    if (j.contains("path")) {
        if (!j["path"].is_string() || j["path"].get<std::string>().empty() || j["path"].get<std::string>()[0] != '/') {
            error = "game_http.path must be a string starting with /";
            return std::nullopt;
        }
        c.path = j["path"].get<std::string>();
    }
    if (j.contains("echo")) {
        if (!j["echo"].is_string() || (j["echo"] != "data" && j["echo"] != "body")) {
            error = "game_http.echo must be \"data\" or \"body\"";
            return std::nullopt;
        }
        c.echoWholeBody = j["echo"] == "body";
    }
    if (j.contains("hang_ms")) {
        if (!j["hang_ms"].is_number_integer()) {
            error = "game_http.hang_ms must be an integer";
            return std::nullopt;
        }
        c.hangMs = j["hang_ms"].get<int>();
    }
    if (j.contains("commands")) {
        if (!j["commands"].is_object()) {
            error = "game_http.commands must be an object of command: answer";
            return std::nullopt;
        }
        for (const auto& [key, value] : j["commands"].items()) {
            int cmd = 0;
            try {
                std::size_t used = 0;
                cmd = std::stoi(key, &used);
                // stoi stops at the first non-digit, so "12ab" would pass as 12 without this. The
                // throw joins stoi's own failures, no number or out of range, in one message.
                if (used != key.size()) throw std::invalid_argument(key);
            } catch (const std::exception&) {
                error = "game_http.commands: \"" + key + "\" is not a command number";
                return std::nullopt;
            }
            GameHttpAnswer a;
            if (!ReadAnswer(value, a, error)) {
                error = "game_http.commands " + key + ": " + error;
                return std::nullopt;
            }
            // Keys are compared as numbers: "7" and "07" are the same command, and the one visited
            // last stays.
            c.commands[cmd] = std::move(a);
        }
    }
    return c;
}

void GameHttp::Stop() {
    {
        // Setting the flag under the mutex keeps a Pause from missing the wake-up between testing
        // it and going to sleep. The flag is never reset, so later calls to Pause return false at
        // once.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

bool GameHttp::Pause(int ms) {
    std::unique_lock lock(mutex_);
    // wait_for returns the flag's final value, hence the negation: true means the full time
    // passed. The predicate also absorbs spurious wake-ups, and the mutex is free during the wait,
    // so many requests can pause together.
    return !wake_.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [this] { return stopping_; });
}

std::shared_ptr<GameHttp> RegisterGameHttp(httplib::Server& server, const nlohmann::json& config, std::string& error) {
    auto parsed = GameHttpConfig::Parse(config, error);
    if (!parsed) return nullptr;
    auto game = std::make_shared<GameHttp>(std::move(*parsed));
    // The handler holds its own shared_ptr, so the state lives as long as the route does. The
    // caller needs the returned pointer to call Stop, which releases waiting handlers.
    server.Post(game->config().path, [game](const httplib::Request& req, httplib::Response& res) { Handle(*game, req, res); });
    return game;
}

}  // namespace quendra::devserver
