// The login and payment error texts by code, and the integer reading of the host's and the
// login server's texts.
#pragma once

#include <optional>
#include <string_view>

namespace quendra::SDK {

// The code's text; empty for a code the table does not hold.
std::string_view LoginErrorText(long long code);

// The whole text as a decimal integer (sign allowed, blanks around it ignored); nullopt otherwise
// or outside the int range.
std::optional<int> ParseIntegerText(std::string_view text);

}  // namespace quendra::SDK
