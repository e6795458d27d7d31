// The two start-up replies (login-server list, update information) from arbitrary text: a record
// or a reason.
#include <string>

#include "fuzz/targets.h"
#include "update/ci_struct.h"
#include "update/should_struct.h"

int quendra::fuzz::FuzzStartupReplies(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Text(data, size);
    std::string error;
    if (!CIStruct::FromJson(text, &error)) Check(!error.empty());
    error.clear();
    if (!ShouldStruct::FromJson(text, &error)) Check(!error.empty());
    return 0;
}
