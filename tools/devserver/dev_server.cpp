// Development server routes and fault injection.
#include "tools/devserver/dev_server.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quendra::devserver {
namespace {
namespace fs = std::filesystem;

// Answers every GET and POST through one handler: the request is logged, Route works out the
// normal answer, and a fault configured for the path may then change its status, body, declared
// length or timing. Bind has to come before Listen, and it also sets the base address that the
// answers insert for "{base}". Requests run on the worker threads of the HTTP library and only
// read the configuration. Faults that wait do so in Pause, which shares a flag, a mutex and a
// condition variable with Stop, so that stopping ends the waits early.
constexpr const char* kLoginServerList = "/LoginServer/GetLoginServer/";
constexpr const char* kHotfix = "/LoginServer/GetHotfixURL";
constexpr const char* kLogin = "/LoginServer/Login";

// A function-local static is initialised once even when several workers arrive together, and all
// of them then lock the same mutex, which keeps a line and its flush in one piece.
std::mutex& OutMutex() {
    static std::mutex m;
    return m;
}

// One line per request on standard output, so tests can see what was asked and in what order.
void LogRequest(const httplib::Request& req) {
    std::lock_guard lock(OutMutex());
    std::printf("%s %s\n", req.method.c_str(), req.target.c_str());
    // Standard output is usually block-buffered when it goes to a pipe, so without the flush a
    // test reading it would get the lines late.
    std::fflush(stdout);
}

std::optional<std::string> ReadFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Only a file that cannot be opened gives nullopt; an empty file gives an empty string.
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

DevServer::DevServer(Config config) : config_(std::move(config)), server_(std::make_unique<httplib::Server>()) {
    // Silent routes hold a worker each; keep enough for a test's worth of retries.
    server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
    // Stopping waits for idle keep-alive connections; keep that wait short.
    server_->set_keep_alive_timeout(1);
    // Without it every keep-alive answer waits out the client's delayed ACK (about 40 ms), which
    // would drown the client's own cost in every measurement.
    server_->set_tcp_nodelay(true);
    // The handler keeps `this`, so the DevServer has to stay in place for as long as the server
    // runs.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the complete
// type to delete it.
DevServer::~DevServer() = default;

bool DevServer::Bind(std::string& error) {
    int port = config_.port;
    if (port == 0) {
        // With port 0 the system picks the port; the picked number goes into base_, so base() is
        // the way for a caller to learn it.
        port = server_->bind_to_any_port(config_.host);
        if (port <= 0) {
            error = "cannot bind to " + config_.host;
            return false;
        }
    } else if (!server_->bind_to_port(config_.host, port)) {
        error = "cannot bind to " + config_.host + ":" + std::to_string(port);
        return false;
    }
    std::string host = config_.host == "::1" ? "[::1]" : config_.host;
    base_ = "http://" + host + ":" + std::to_string(port) + "/";
    return true;
}

bool DevServer::Listen() { return server_->listen_after_bind(); }

bool DevServer::Listening() const { return server_->is_running(); }

void DevServer::Stop() {
    {
        // The flag changes under the mutex so that a Pause which has just tested it but is not yet
        // waiting cannot miss the wake-up and sleep out its full time. Nothing resets the flag, so
        // every later Pause returns false at once.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    server_->stop();
}

bool DevServer::Pause(int ms) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, so the negation gives true when the time ran out and
    // false when stopping. A negative time counts as 0 and merely tests the flag.
    return !wake_.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [this] { return stopping_.load(); });
}

std::string DevServer::Expand(const std::string& text) const {
    std::string out = text;
    const std::string key = "{base}";
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + base_.size()))
        out.replace(at, key.size(), base_);
    return out;
}

void DevServer::Handle(const httplib::Request& req, httplib::Response& res) {
    LogRequest(req);
    // The normal answer is worked out even for a route with a fault, because most faults only
    // alter how that answer is sent.
    Answer answer = Route(req);
    if (const Fault* fault = FaultFor(req.path)) {
        Apply(*fault, std::move(answer), res);
        return;
    }
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType);
}

const Fault* DevServer::FaultFor(const std::string& path) const {
    if (auto it = config_.routes.find(path); it != config_.routes.end()) return &it->second;
    const Fault* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [key, fault] : config_.routes) {
        if (key.size() < 2 || key.compare(key.size() - 2, 2, "/*") != 0) continue;
        std::string prefix = key.substr(0, key.size() - 1);
        if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLength) {
            best = &fault;
            bestLength = prefix.size();
        }
    }
    return best;
}

Answer DevServer::Route(const httplib::Request& req) const {
    if (req.path == kLoginServerList) return LoginServerList();
    if (req.path == kHotfix) return HotfixInfo();
    // A login request by any method but POST falls through to the lines below and is treated like
    // any other path.
    if (req.path == kLogin && req.method == "POST") return Login(req.body);
    if (req.method == "GET") return TreeFile(req.path);
    return {404, "not found", "text/plain"};
}

Answer DevServer::LoginServerList() const {
    std::string urls;
    // The client gets all addresses in one string with commas between them, not as a JSON array.
    for (const auto& u : config_.webUrls) urls += (urls.empty() ? "" : ",") + Expand(u);
    nlohmann::json j = {{"url", urls}, {"server", config_.server}, {"isExamine", config_.isExamine},
                        {"everyParam", config_.everyParam}};
    return {200, j.dump(), "application/json"};
}

Answer DevServer::HotfixInfo() const {
    nlohmann::json j = {{"notice", ""},          {"ios_url", ""},         {"ios_version", ""},
                        {"ios_isForce", 0},      {"ios_forceURl", ""},    {"android_url", base_ + config_.hotfixTree + "/"},
                        {"android_version", "1.0.0"}, {"android_isForce", 0}, {"android_forceURl", ""}};
    // Configured keys are laid over the defaults above, replacing or adding. "{base}" is expanded
    // in plain string values only, not in strings nested inside an object or array.
    for (const auto& [key, value] : config_.should.items())
        j[key] = value.is_string() ? nlohmann::json(Expand(value.get<std::string>())) : value;
    return {200, j.dump(), "application/json"};
}

Answer DevServer::Login(const std::string& body) const {
    // With exceptions switched off, a malformed body gives a discarded value, which is not an
    // object and so ends in the configured error. Success and refusal both have status 200; the
    // body tells them apart, "0" meaning success.
    auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_object()) {
        std::string uid = j.value("uid", "");
        std::string token = j.value("access_token", "");
        for (const auto& a : config_.accounts)
            if (a.uid == uid && (a.accessToken.empty() || a.accessToken == token)) return {200, "0", "text/plain"};
    }
    return {200, config_.loginError, "text/plain"};
}

Answer DevServer::TreeFile(const std::string& path) const {
    // "/<tree>/<relative path>"; the client escapes the relative path whole ("/" as %2F, blank as
    // "+"), and the request path arrives decoded.
    size_t slash = path.find('/', 1);
    // The search starts behind the leading slash: "/update/a/b.png" gives the tree "update" and
    // the relative path "a/b.png".
    if (slash == std::string::npos) return {404, "not found", "text/plain"};
    auto tree = config_.trees.find(path.substr(1, slash - 1));
    if (tree == config_.trees.end()) return {404, "not found", "text/plain"};
    std::string rel = path.substr(slash + 1);
    fs::path root(tree->second);
    auto resolve = [&](const std::string& r) -> std::optional<fs::path> {
        fs::path p = fs::path(r).lexically_normal();
        // Normalising first folds inner steps, so "a/../b" becomes "b" and is accepted, while
        // "a/../../b" becomes "../b" and is refused.
        if (r.empty() || p.is_absolute() || (!p.empty() && *p.begin() == "..")) return std::nullopt;
        std::error_code ec;
        fs::path full = fs::weakly_canonical(root / p, ec);
        if (ec) return std::nullopt;
        // Compared part by part, not as text, so a root "/srv/a" does not match "/srv/ab". This
        // relies on the root being canonical already, as Config::Parse stores it.
        auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
        if (rootEnd != root.end()) return std::nullopt;  // a link led outside the tree
        if (!fs::is_regular_file(full, ec)) return std::nullopt;
        return full;
    };
    auto file = resolve(rel);
    // The path is tried as it came first, so a file with a real plus in its name is found before
    // plus signs are read as blanks.
    if (!file && rel.find('+') != std::string::npos) {
        std::string spaced = rel;
        std::replace(spaced.begin(), spaced.end(), '+', ' ');
        file = resolve(spaced);
    }
    if (!file) return {404, "not found", "text/plain"};
    auto bytes = ReadFileBytes(*file);
    if (!bytes) return {500, "cannot read", "text/plain"};
    const std::string ext = file->extension().string();
    const char* type = ext == ".png" ? "image/png" : ext == ".jpg" || ext == ".jpeg" ? "image/jpeg" : "application/octet-stream";
    return {200, std::move(*bytes), type};
}

void DevServer::Apply(const Fault& fault, Answer answer, httplib::Response& res) {
    // Delay, silence, body and status are applied in this order; after that exactly one way of
    // sending is chosen, and the first match wins. A route with both no_content_length and a drip
    // rate is therefore sent chunked without dripping.
    if (fault.delayMs > 0 && !Pause(fault.delayMs)) {
        res.status = 503;
        return;
    }
    if (fault.noAnswer) {
        // Holds the worker without sending anything until hangMs is over or the server stops.
        Pause(config_.hangMs);
        res.status = 503;
        res.set_header("Connection", "close");
        return;
    }
    // A route given its own body exists, whatever the tree holds.
    if (fault.body) {
        answer.body = *fault.body;
        answer.status = 200;
    }
    // Comes after the body step, so a route with its own body and status 404 answers 404, not 200.
    if (fault.status != 0) answer.status = fault.status;
    res.status = answer.status;

    // The content providers below run after this method has returned, so they share ownership of
    // the body instead of referring to the local answer.
    auto body = std::make_shared<std::string>(std::move(answer.body));
    if (fault.noContentLength) {
        res.set_chunked_content_provider(answer.contentType, [body](size_t, httplib::DataSink& sink) {
            // In chunked encoding a chunk of length zero marks the end, which is the job of
            // done(), so an empty body is not written.
            if (!body->empty()) sink.write(body->data(), body->size());
            sink.done();
            return true;
        });
        return;
    }
    if (fault.dripBytesPerSecond) {
        // One piece every tenth of a second (or one byte at a slower rate), under the declared length.
        const size_t rate = *fault.dripBytesPerSecond;
        const size_t piece = std::max<size_t>(1, rate / 10);
        // A rate of 1000 gives 100 bytes every 100 ms, a rate of 4 one byte every 250 ms. The
        // configuration reader refuses a rate of 0, which would divide by zero here.
        const int gapMs = static_cast<int>(1000 * piece / rate);
        res.set_content_provider(body->size(), answer.contentType,
                                 [this, body, piece, gapMs](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= body->size()) return true;
                                     // The library calls again with a larger offset until the
                                     // declared length is reached. The pause comes before each
                                     // piece, the first included, and false breaks off the
                                     // response when the server stops.
                                     if (!Pause(gapMs)) return false;
                                     size_t n = std::min(piece, body->size() - offset);
                                     return sink.write(body->data() + offset, n);
                                 });
        return;
    }
    if (!fault.truncate && !fault.contentLength && !fault.stallAfter) {
        res.set_content(*body, answer.contentType);
        return;
    }
    // The declared length and what is sent differ: the connection cannot be reused afterwards.
    res.set_header("Connection", "close");
    // A body of 1000 with truncate 300 declares 1000 and sends 300; with content_length 2000 alone
    // it declares 2000 and sends 1000. If truncate and stall_after are both set, the smaller one
    // limits what is sent.
    size_t declared = fault.contentLength ? *fault.contentLength : body->size();
    size_t sent = body->size();
    if (fault.truncate) sent = std::min(sent, *fault.truncate);
    if (fault.stallAfter) sent = std::min(sent, *fault.stallAfter);
    bool stall = fault.stallAfter.has_value();
    int hang = config_.hangMs;
    res.set_content_provider(declared, answer.contentType,
                             [this, body, sent, stall, hang](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0 && sent > 0) sink.write(body->data(), sent);
                                 // The client already has the first bytes and now waits on an open
                                 // connection for the rest, until hangMs is over or the server
                                 // stops.
                                 if (stall) Pause(hang);
                                 // Ends the response here; the library closes the connection.
                                 return false;
                             });
}

}  // namespace quendra::devserver
