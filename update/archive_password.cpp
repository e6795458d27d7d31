// The archive password setting.
#include "update/archive_password.h"

#include <nlohmann/json.hpp>

#include <mutex>

#include "engine/core/builtin_resources.h"
#include "engine/core/log.h"
#include "framework/shell_context.h"

namespace quendra {
namespace {

// In the shell context; any thread reads it.
struct Slot {
    // Guards the password, which one thread may replace while another reads it.
    std::mutex mutex;
    std::string password{ArchivePassword::kDefault};
    // Takes the lock itself, so it must not be called by code that already holds the mutex: a
    // std::mutex cannot be locked twice by one thread.
    void Reset() {
        std::lock_guard guard(mutex);
        password = std::string(ArchivePassword::kDefault);
    }
};

Slot& Shared() { return ShellContext::State<Slot>(); }

}  // namespace

// Returns a copy made under the lock, so a later Set or Reset cannot change the string a caller is
// using.
std::string ArchivePassword::Current() {
    auto& slot = Shared();
    std::lock_guard guard(slot.mutex);
    return slot.password;
}

// The check runs before the lock is taken, and a refused password leaves the earlier one in force.
// The logged reason comes from Problem, which names the entry and not its value.
bool ArchivePassword::Set(std::string password) {
    if (auto problem = Problem(password)) {
        Log::Error("Archive password refused: " + *problem);
        return false;
    }
    auto& slot = Shared();
    std::lock_guard guard(slot.mutex);
    slot.password = std::move(password);
    return true;
}

void ArchivePassword::Reset() { Shared().Reset(); }

std::optional<std::string> ArchivePassword::Problem(std::string_view password) {
    // An empty password would leave the archives unencrypted without anyone asking for it.
    if (password.empty()) return std::string(kEntry) + " must not be empty";
    if (password.find('\0') != std::string_view::npos) return std::string(kEntry) + " must not hold a NUL character";
    return std::nullopt;
}

ArchivePasswordResult ArchivePassword::Parse(std::string_view json) {
    // The last two arguments mean no callback and no exceptions, so malformed text comes back as a
    // discarded value for the next line to test.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded()) return {std::nullopt, "not valid JSON"};
    if (!root.is_object()) return {std::nullopt, "the top level must be a JSON object"};
    auto it = root.find(kEntry);
    // Only an absent entry falls back to the default. An entry that is present but null or a
    // number is an error.
    if (it == root.end()) return {std::string(kDefault), {}};
    if (!it->is_string()) return {std::nullopt, std::string(kEntry) + " must be a string"};
    std::string password = it->get<std::string>();
    if (auto problem = Problem(password)) return {std::nullopt, *problem};
    return {std::move(password), {}};
}

bool ArchivePassword::LoadBuiltin() {
    auto text = BuiltinResources::Load("QuendraDeploy");
    // Without the resource nothing is installed, and a password set earlier stays. A resource that
    // merely lacks the entry differs: Parse then yields the default, and Set below installs it.
    if (!text) return true;
    auto parsed = Parse(*text);
    if (!parsed) {
        Log::Error("Deploy settings QuendraDeploy: " + parsed.error);
        return false;
    }
    return Set(std::move(*parsed.password));
}

}  // namespace quendra
