// Reading and checking the development server's configuration.
#include "tools/devserver/devserver_config.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quendra::devserver {
namespace {
namespace fs = std::filesystem;

// Turns the JSON configuration into a checked Config. Load reads the file and hands its folder to
// Parse, so relative paths in the configuration count from where the file lies, not from the
// working directory. Parse goes section by section through small typed readers and gives up at the
// first problem, leaving one message that names the key or section. Paths are resolved and checked
// here, and fault bodies are read in, so that bad settings show up at load time and not during a
// request.
bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

// Each reader sets `error` (naming the key) and returns false on a wrong type.
bool ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string& error) {
    // A missing key counts as success and leaves `out` as the caller had it, which is how the
    // defaults in Config survive. A key that is present with null is a wrong type and fails.
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) {
        error = std::string(key) + " must be a string";
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

bool ReadInt(const nlohmann::json& j, const char* key, int& out, std::string& error) {
    if (!j.contains(key)) return true;
    // A number written with a fraction, such as 8080.0, is parsed as floating point and refused.
    if (!j[key].is_number_integer()) {
        error = std::string(key) + " must be an integer";
        return false;
    }
    out = j[key].get<int>();
    return true;
}

bool ReadSize(const nlohmann::json& j, const char* key, std::optional<size_t>& out, std::string& error) {
    // A missing key leaves the optional empty, which differs from 0: truncate 0 sends no body
    // bytes, while no truncate sends them all.
    if (!j.contains(key)) return true;
    if (!j[key].is_number_unsigned()) {
        error = std::string(key) + " must be a non-negative integer";
        return false;
    }
    out = j[key].get<size_t>();
    return true;
}

bool ReadBool(const nlohmann::json& j, const char* key, bool& out, std::string& error) {
    if (!j.contains(key)) return true;
    // Only true and false pass; 0 and 1 are refused instead of being converted.
    if (!j[key].is_boolean()) {
        error = std::string(key) + " must be true or false";
        return false;
    }
    out = j[key].get<bool>();
    return true;
}

// Read once, when the configuration is: the route then answers the same bytes every time.
std::optional<std::string> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Tells a read error from a file that is merely empty; the latter gives an empty string, so a
    // route may have an empty body.
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

bool ReadFault(const nlohmann::json& j, const std::string& baseDir, Fault& f, std::string& error) {
    if (!j.is_object()) {
        error = "a route must be an object";
        return false;
    }
    std::string body, bodyFile;
    // Remembered separately because "body": "" is a valid setting, an empty answer, and must not
    // look like a missing one.
    bool hasBody = j.contains("body");
    // The chain stops at the first reader that fails, so the message belongs to the first bad key.
    if (!ReadInt(j, "delay_ms", f.delayMs, error) || !ReadBool(j, "no_answer", f.noAnswer, error) ||
        !ReadInt(j, "status", f.status, error) || !ReadString(j, "body", body, error) ||
        !ReadString(j, "body_file", bodyFile, error) ||
        !ReadSize(j, "truncate", f.truncate, error) || !ReadSize(j, "content_length", f.contentLength, error) ||
        !ReadBool(j, "no_content_length", f.noContentLength, error) ||
        !ReadSize(j, "stall_after", f.stallAfter, error) ||
        !ReadSize(j, "drip_bytes_per_second", f.dripBytesPerSecond, error))
        return false;
    // The rate is a divisor when DevServer::Apply works out the gap between pieces.
    if (f.dripBytesPerSecond && *f.dripBytesPerSecond == 0) {
        error = "drip_bytes_per_second must be at least 1";
        return false;
    }
    if (hasBody) f.body = body;
    if (j.contains("body_file")) {
        if (hasBody) {
            error = "body and body_file exclude each other";
            return false;
        }
        fs::path p(bodyFile);
        if (p.is_relative()) p = fs::path(baseDir) / p;
        f.body = ReadBytes(p);
        // Tests whether the optional holds a value, not whether the text is empty, so an empty
        // file passes.
        if (!f.body) {
            error = "body_file: cannot read " + p.string();
            return false;
        }
    }
    return true;
}

}  // namespace

Config Config::Parse(const nlohmann::json& j, const std::string& baseDir, std::string& error) {
    Config c;
    // The message is the only sign of failure: after an error the Config is still returned, filled
    // as far as the reading got. A caller has to test `error` before using the result, as Load
    // does.
    error.clear();
    if (!j.is_object()) {
        error = "the configuration must be a JSON object";
        return c;
    }
    if (!ReadString(j, "host", c.host, error) || !ReadInt(j, "port", c.port, error) ||
        !ReadInt(j, "hang_ms", c.hangMs, error))
        return c;
    // A development server with canned accounts must never be reachable from the network.
    if (!IsLoopback(c.host)) {
        error = "host must be a loopback address (127.0.0.1, localhost or ::1)";
        return c;
    }
    // Port 0 is allowed and makes DevServer::Bind take a free port.
    if (c.port < 0 || c.port > 65535) {
        error = "port must be 0..65535";
        return c;
    }

    if (j.contains("login_server")) {
        const auto& ls = j["login_server"];
        if (!ls.is_object()) {
            error = "login_server must be an object";
            return c;
        }
        if (ls.contains("web_urls")) {
            if (!ls["web_urls"].is_array()) {
                error = "web_urls must be an array of strings";
                return c;
            }
            // The configured list replaces the one Config starts with instead of adding to it, so
            // an empty array leaves no addresses.
            c.webUrls.clear();
            for (const auto& u : ls["web_urls"]) {
                if (!u.is_string()) {
                    error = "web_urls must be an array of strings";
                    return c;
                }
                c.webUrls.push_back(u.get<std::string>());
            }
        }
        if (!ReadInt(ls, "server", c.server, error) || !ReadInt(ls, "isExamine", c.isExamine, error) ||
            !ReadString(ls, "everyParam", c.everyParam, error))
            return c;
    }

    if (j.contains("hotfix")) {
        const auto& h = j["hotfix"];
        if (!h.is_object()) {
            error = "hotfix must be an object";
            return c;
        }
        for (const auto& [key, value] : h.items()) {
            if (key == "tree") {
                if (!ReadString(h, "tree", c.hotfixTree, error)) return c;
            } else {
                // Everything but "tree" is kept unchecked and later laid over the defaults in
                // DevServer::HotfixInfo: an "android_version" of "1.2.0" replaces the "1.0.0"
                // there.
                c.should[key] = value;
            }
        }
    }

    if (j.contains("login")) {
        const auto& l = j["login"];
        if (!l.is_object() || (l.contains("accounts") && !l["accounts"].is_array())) {
            error = "login must be an object with an accounts array";
            return c;
        }
        if (l.contains("error_code")) {
            // The code may be written as a number or a string; 5 and "5" both end up as the text
            // "5", since the login answer is plain text.
            if (l["error_code"].is_number_integer()) {
                c.loginError = std::to_string(l["error_code"].get<long long>());
            } else if (!ReadString(l, "error_code", c.loginError, error)) {
                return c;
            }
        }
        // With no "accounts" key the loop runs over an empty array, and each login then gets the
        // error code.
        for (const auto& a : l.value("accounts", nlohmann::json::array())) {
            Account account;
            if (a.is_string()) {
                // The short form sets no access token, and DevServer::Login accepts such an
                // account with whatever token comes.
                account.uid = a.get<std::string>();
            } else if (!a.is_object() || !ReadString(a, "uid", account.uid, error) ||
                       !ReadString(a, "access_token", account.accessToken, error)) {
                // The readers have already named the key in their message; only an entry that is
                // neither string nor object arrives here with `error` still empty.
                if (error.empty()) error = "an account must be a uid string or {uid, access_token}";
                return c;
            }
            c.accounts.push_back(std::move(account));
        }
    }

    if (j.contains("trees")) {
        if (!j["trees"].is_object()) {
            error = "trees must be an object of name: folder";
            return c;
        }
        for (const auto& [name, folder] : j["trees"].items()) {
            // DevServer::TreeFile takes the tree name up to the next slash in the request path, so
            // a name containing a slash could not be reached.
            if (!folder.is_string() || name.empty() || name.find('/') != std::string::npos) {
                error = "trees: \"" + name + "\" must be a plain name mapped to a folder";
                return c;
            }
            fs::path p(folder.get<std::string>());
            if (p.is_relative()) p = fs::path(baseDir) / p;
            std::error_code ec;
            // The overload with an error code returns false for a missing or unreadable path
            // instead of throwing.
            if (!fs::is_directory(p, ec)) {
                error = "trees: " + p.string() + " is not a folder";
                return c;
            }
            // Stored in canonical form, links resolved, because TreeFile compares this root part
            // by part with the canonical path of each requested file.
            c.trees[name] = fs::canonical(p, ec).string();
        }
    }

    if (j.contains("www")) {
        if (!j["www"].is_string()) {
            error = "www must be a folder";
            return c;
        }
        fs::path p(j["www"].get<std::string>());
        if (p.is_relative()) p = fs::path(baseDir) / p;
        std::error_code ec;
        if (!fs::is_directory(p, ec)) {
            error = "www: " + p.string() + " is not a folder";
            return c;
        }
        // Works only because "trees" has been read above; moved before that section, the check
        // would find no names.
        if (c.trees.count("www")) {
            error = "www: a tree is already named \"www\"";
            return c;
        }
        c.www = fs::canonical(p, ec).string();
    }

    if (j.contains("routes")) {
        if (!j["routes"].is_object()) {
            error = "routes must be an object of path: fault";
            return c;
        }
        for (const auto& [path, fault] : j["routes"].items()) {
            // A fresh Fault for each route, so settings do not carry over from one to the next.
            Fault f;
            // Request paths begin with a slash, so a key without one could match none of them.
            if (path.empty() || path[0] != '/') {
                error = "routes: \"" + path + "\" must start with /";
                return c;
            }
            if (!ReadFault(fault, baseDir, f, error)) {
                // ReadFault does not know its route, so the path is put in front here: "routes /x:
                // a route must be an object".
                error = "routes " + path + ": " + error;
                return c;
            }
            c.routes[path] = f;
        }
    }
    return c;
}

std::optional<Config> Config::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    // Parsing runs without exceptions, so broken JSON arrives as a discarded value and is reported
    // with the file name.
    if (j.is_discarded()) {
        error = path + " is not valid JSON";
        return std::nullopt;
    }
    std::error_code ec;
    // Made absolute first because a bare file name such as "dev.json" has an empty parent path.
    std::string dir = fs::absolute(path, ec).parent_path().string();
    Config c = Parse(j, dir, error);
    // The Config from a failed Parse is only partly filled, so it is dropped here and the caller
    // gets either a fully read one or none.
    if (!error.empty()) return std::nullopt;
    return c;
}

}  // namespace quendra::devserver
