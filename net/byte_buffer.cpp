// ByteBuffer encodings.
#include "net/byte_buffer.h"

#include <bit>
#include <limits>
#include <type_traits>

namespace quendra {
namespace {

// Turns typed values into the bytes of a message body and back, all in one string. The constructor
// fixes the direction, and each read or write passes CanRead or CanWrite before it touches data_,
// so the append, peek and take helpers check nothing themselves. Writing appends at the end of
// data_, while reading moves position_ forward through it. Counted reads peek at their prefix
// first and move only once the whole field is known to fit.
template <typename U>
U PeekLittle(const std::string& data, std::size_t at) {
    U value = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bits. The bytes 34 12 give 0x1234.
    for (std::size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    return value;
}

}  // namespace

ByteBuffer::ByteBuffer() : mode_(Mode::Writer) {}

ByteBuffer::ByteBuffer(std::string_view bytes) : data_(bytes), mode_(Mode::Reader) {}

ByteBuffer::ByteBuffer(std::span<const std::uint8_t> bytes)
    : data_(reinterpret_cast<const char*>(bytes.data()), bytes.size()), mode_(Mode::Reader) {}

// Returns false so that a caller can record the reason and fail in one statement. No successful
// call clears the text, so test an operation's result, not LastError().
bool ByteBuffer::Fail(const char* op, std::string_view why) {
    lastError_ = std::string(op) + ": " + std::string(why);
    return false;
}

bool ByteBuffer::CanWrite(const char* op) {
    if (mode_ == Mode::Writer) return true;
    return Fail(op, mode_ == Mode::Closed ? "the buffer is closed" : "the buffer is a reader");
}

// The mode is checked before the size, so a writer is reported as such and not as too short. A
// count of 0 tests the mode alone.
bool ByteBuffer::CanRead(const char* op, std::size_t count) {
    if (mode_ != Mode::Reader) return Fail(op, mode_ == Mode::Closed ? "the buffer is closed" : "the buffer is a writer");
    if (count > Remaining()) {
        return Fail(op, "needs " + std::to_string(count) + " bytes, " + std::to_string(Remaining()) + " left");
    }
    return true;
}

template <typename T>
bool ByteBuffer::AppendLittle(T value) {
    using U = std::make_unsigned_t<T>;
    // Shifting the unsigned form makes every byte well defined for negative values too: -2 as an
    // int32 is appended as FE FF FF FF.
    const auto bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(U); ++i) data_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return true;
}

template <typename T>
T ByteBuffer::TakeLittle() {
    using U = std::make_unsigned_t<T>;
    // Has no bounds check: the caller must have passed CanRead for sizeof(T) bytes.
    const U bits = PeekLittle<U>(data_, position_);
    position_ += sizeof(U);
    // The cast back to T restores the sign: FF FF taken as an int16 is -1.
    return static_cast<T>(bits);
}

template <typename T>
bool ByteBuffer::AppendBig(T value) {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    const auto bits = std::bit_cast<U>(value);
    // Testing before the decrement lets the unsigned index reach 0 without wrapping. The float 1.0
    // has the bits 0x3F800000 and is appended as 3F 80 00 00.
    for (std::size_t i = sizeof(U); i-- > 0;) data_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return true;
}

template <typename T>
T ByteBuffer::TakeBig() {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    U bits = 0;
    // The first byte ends up highest, the reverse of AppendBig. As there, the bits are
    // reinterpreted rather than converted, so NaN and -0.0 keep their patterns.
    for (std::size_t i = 0; i < sizeof(U); ++i) bits = (bits << 8) | static_cast<unsigned char>(data_[position_ + i]);
    position_ += sizeof(U);
    return std::bit_cast<T>(bits);
}

bool ByteBuffer::WriteByte(int v) {
    if (!CanWrite("WriteByte")) return false;
    data_.push_back(static_cast<char>(v & 0xFF));
    return true;
}

// Higher bits are dropped without an error: 70000 is stored as 4464. ReadShort is signed, so 40000
// comes back as -25536.
bool ByteBuffer::WriteShort(int v) { return CanWrite("WriteShort") && AppendLittle(static_cast<std::uint16_t>(v)); }
bool ByteBuffer::WriteInt(int v) { return CanWrite("WriteInt") && AppendLittle(static_cast<std::int32_t>(v)); }
bool ByteBuffer::WriteLong(std::int64_t v) { return CanWrite("WriteLong") && AppendLittle(v); }
bool ByteBuffer::WriteFloat(float v) { return CanWrite("WriteFloat") && AppendBig(v); }
bool ByteBuffer::WriteDouble(double v) { return CanWrite("WriteDouble") && AppendBig(v); }

bool ByteBuffer::WriteCounted(const char* op, std::string_view v) {
    if (!CanWrite(op)) return false;
    // Checked before anything is appended, so a refused value leaves no stray count in the body.
    if (v.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return Fail(op, std::to_string(v.size()) + " bytes do not fit a 32-bit count");
    }
    AppendLittle(static_cast<std::int32_t>(v.size()));
    data_.append(v);
    return true;
}

// The four-byte count pairs with ReadBytes or ReadBuffer, not with ReadString, which takes a
// two-byte one.
bool ByteBuffer::WriteString(std::string_view v) { return WriteCounted("WriteString", v); }
bool ByteBuffer::WriteBytes(std::string_view v) { return WriteCounted("WriteBytes", v); }
bool ByteBuffer::WriteBuffer(std::string_view v) { return WriteCounted("WriteBuffer", v); }

// Nothing marks where these bytes end, so the reader must know the length (ReadStringWithLen) or
// take the rest (ReadAllBuffer).
bool ByteBuffer::WriteBufferNoLength(std::string_view v) {
    if (!CanWrite("WriteBufferNoLength")) return false;
    data_.append(v);
    return true;
}

std::optional<int> ByteBuffer::ReadByte() {
    if (!CanRead("ReadByte", 1)) return std::nullopt;
    return static_cast<unsigned char>(data_[position_++]);
}

std::optional<int> ByteBuffer::ReadShort() {
    if (!CanRead("ReadShort", 2)) return std::nullopt;
    return TakeLittle<std::int16_t>();
}

std::optional<int> ByteBuffer::ReadInt() {
    if (!CanRead("ReadInt", 4)) return std::nullopt;
    return TakeLittle<std::int32_t>();
}

std::optional<std::int64_t> ByteBuffer::ReadLong() {
    if (!CanRead("ReadLong", 8)) return std::nullopt;
    return TakeLittle<std::int64_t>();
}

std::optional<float> ByteBuffer::ReadFloat() {
    if (!CanRead("ReadFloat", 4)) return std::nullopt;
    return TakeBig<float>();
}

std::optional<double> ByteBuffer::ReadDouble() {
    if (!CanRead("ReadDouble", 8)) return std::nullopt;
    return TakeBig<double>();
}

// Reads a count of prefix bytes and that many bytes after it, or nothing with the position unchanged.
std::optional<std::string> ByteBuffer::TakeCounted(const char* op, std::int64_t count, std::size_t prefix) {
    // Must come before the cast below, which would turn -1 into a huge size.
    if (count < 0) {
        Fail(op, "length " + std::to_string(count) + " is negative");
        return std::nullopt;
    }
    const std::size_t length = static_cast<std::size_t>(count);
    // The subtraction cannot wrap, because callers have already passed CanRead for the prefix.
    // With 10 bytes left and a prefix of 4, a count of 6 fits and 7 is refused with position_
    // still on the prefix.
    if (length > Remaining() - prefix) {
        Fail(op, "length " + std::to_string(count) + " exceeds the " + std::to_string(Remaining() - prefix) +
                     " bytes left");
        return std::nullopt;
    }
    position_ += prefix;
    std::string bytes = data_.substr(position_, length);
    position_ += length;
    return bytes;
}

std::optional<std::string> ByteBuffer::ReadString() {
    if (!CanRead("ReadString", 2)) return std::nullopt;
    // The count is signed, so a string holds at most 32767 bytes, and a prefix of FF FF is -1,
    // which TakeCounted refuses.
    return TakeCounted("ReadString", static_cast<std::int16_t>(PeekLittle<std::uint16_t>(data_, position_)), 2);
}

std::optional<std::string> ByteBuffer::ReadStringWithLen(int len) {
    // Only the mode is tested here; TakeCounted judges `len`, including a negative one.
    if (!CanRead("ReadStringWithLen", 0)) return std::nullopt;
    return TakeCounted("ReadStringWithLen", len, 0);
}

std::optional<std::string> ByteBuffer::ReadBytes() {
    if (!CanRead("ReadBytes", 4)) return std::nullopt;
    return TakeCounted("ReadBytes", static_cast<std::int32_t>(PeekLittle<std::uint32_t>(data_, position_)), 4);
}

std::optional<std::string> ByteBuffer::ReadBuffer() {
    if (!CanRead("ReadBuffer", 4)) return std::nullopt;
    return TakeCounted("ReadBuffer", static_cast<std::int32_t>(PeekLittle<std::uint32_t>(data_, position_)), 4);
}

std::optional<std::string> ByteBuffer::ReadAllBuffer() {
    if (!CanRead("ReadAllBuffer", 0)) return std::nullopt;
    // At the end of the data this is an empty string, not a failure.
    std::string rest = data_.substr(position_);
    position_ = data_.size();
    return rest;
}

// Returns a copy and leaves the buffer a writer, so more can be appended and ToBytes called again.
std::optional<std::string> ByteBuffer::ToBytes() {
    if (!CanWrite("ToBytes")) return std::nullopt;
    return data_;
}

// There is nothing to push out; the result only tells whether the buffer is still a writer.
bool ByteBuffer::Flush() { return CanWrite("Flush"); }

void ByteBuffer::Close() {
    mode_ = Mode::Closed;
    data_ = {};
    // Reset together with data_, since Remaining() subtracts one from the other and would wrap if
    // position_ stayed behind.
    position_ = 0;
}

}  // namespace quendra
