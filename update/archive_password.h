// The password of every content archive: a deployment setting shared with the packer. It comes
// from the "archive_password" entry of the deployment settings JSON (the built-in resource
// "QuendraDeploy", or the packer's --deploy file) and is never logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendra {

struct ArchivePasswordResult {
    std::optional<std::string> password;  // empty on failure
    std::string error;                    // why, never containing the password

    explicit operator bool() const { return password.has_value(); }
};

class ArchivePassword {
public:
    static constexpr const char* kEntry = "archive_password";
    static constexpr std::string_view kDefault = "vexil";

    // Any thread; the default until Set.
    static std::string Current();
    // Refuses (and logs) an unusable password.
    [[nodiscard]] static bool Set(std::string password);
    static void Reset();

    // The entry of a deployment settings JSON text; the default when the entry is absent. Other
    // entries belong to DeploySettings and are not looked at. Does not log.
    [[nodiscard]] static ArchivePasswordResult Parse(std::string_view json);
    // Installs the password of the built-in resource "QuendraDeploy", when there is one; false
    // (logged) when it is unusable. Call after the built-in resources are mounted.
    [[nodiscard]] static bool LoadBuiltin();

    // Why a password cannot be used, or nothing.
    [[nodiscard]] static std::optional<std::string> Problem(std::string_view password);
};

}  // namespace quendra
