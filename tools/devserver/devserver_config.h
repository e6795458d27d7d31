// The development server's configuration file (format in tools/devserver/README.md).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quendra::devserver {

// How one route misbehaves; every field is optional.
struct Fault {
    int delayMs = 0;                          // wait before answering
    bool noAnswer = false;                    // never answer (until the hang limit or shutdown)
    int status = 0;                           // answer with this status instead
    std::optional<std::string> body;          // answer with this body instead ("body" or "body_file")
    std::optional<size_t> truncate;           // declare the full length, send this many bytes, close
    std::optional<size_t> contentLength;      // declare this length, send the whole body, close
    bool noContentLength = false;             // chunked: no Content-Length at all
    std::optional<size_t> stallAfter;         // send this many bytes, then go silent
    std::optional<size_t> dripBytesPerSecond; // send the body this slowly (at least one byte a second)
};

struct Account {
    std::string uid;
    std::string accessToken;  // empty: any token
};

struct Config {
    std::string host = "127.0.0.1";
    int port = 0;
    int hangMs = 120000;  // upper bound of a silent route

    // Login-server list (CIStruct). "{base}" in an address is this server's own base address.
    std::vector<std::string> webUrls = {"{base}"};
    int server = 1;
    int isExamine = 0;
    std::string everyParam = "dev";

    // Update information (ShouldStruct). android_url defaults to {base} + hotfixTree + "/".
    std::string hotfixTree = "update";
    nlohmann::json should = nlohmann::json::object();

    // Login verification.
    std::vector<Account> accounts;
    std::string loginError = "3001";

    std::map<std::string, std::string> trees;  // URL folder name -> local folder
    // Pictures and bundle sources served as the tree "www" once built (www_folder.h); empty: none.
    std::string www;
    std::map<std::string, Fault> routes;       // path ("/a/b", or a prefix "/a/*") -> fault

    // Empty `error` on success; relative folders are resolved against `baseDir`.
    static Config Parse(const nlohmann::json& j, const std::string& baseDir, std::string& error);
    static std::optional<Config> Load(const std::string& path, std::string& error);
};

}  // namespace quendra::devserver
