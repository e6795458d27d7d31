// ByteBuffer: the scripts' message body writer and reader. Integers little-endian, floating-point
// values big-endian, strings as raw (UTF-8) bytes; WriteString's prefix is 4 bytes, ReadString's 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quendra {

// A buffer is a writer (made empty) or a reader (made over bytes) until closed. An operation of the
// other kind, any operation after Close, or a read past the end fails: writes return false, reads
// nothing, LastError() says why, and a failed read leaves the read position where it was.
class ByteBuffer {
public:
    ByteBuffer();
    explicit ByteBuffer(std::string_view bytes);
    explicit ByteBuffer(std::span<const std::uint8_t> bytes);

    [[nodiscard]] bool WriteByte(int v);      // low 8 bits
    [[nodiscard]] bool WriteShort(int v);     // low 16 bits, as unsigned
    [[nodiscard]] bool WriteInt(int v);
    [[nodiscard]] bool WriteLong(std::int64_t v);
    [[nodiscard]] bool WriteFloat(float v);
    [[nodiscard]] bool WriteDouble(double v);
    [[nodiscard]] bool WriteString(std::string_view v);          // int32 count, bytes
    [[nodiscard]] bool WriteBytes(std::string_view v);           // int32 count, bytes
    [[nodiscard]] bool WriteBuffer(std::string_view v);          // as WriteBytes
    [[nodiscard]] bool WriteBufferNoLength(std::string_view v);  // bytes only

    [[nodiscard]] std::optional<int> ReadByte();                  // 0..255
    [[nodiscard]] std::optional<int> ReadShort();                 // signed
    [[nodiscard]] std::optional<int> ReadInt();
    [[nodiscard]] std::optional<std::int64_t> ReadLong();
    [[nodiscard]] std::optional<float> ReadFloat();
    [[nodiscard]] std::optional<double> ReadDouble();
    [[nodiscard]] std::optional<std::string> ReadString();        // int16 count, bytes
    [[nodiscard]] std::optional<std::string> ReadStringWithLen(int len);
    [[nodiscard]] std::optional<std::string> ReadBytes();         // int32 count, bytes
    [[nodiscard]] std::optional<std::string> ReadBuffer();        // as ReadBytes
    [[nodiscard]] std::optional<std::string> ReadAllBuffer();     // the rest

    // Everything written so far.
    [[nodiscard]] std::optional<std::string> ToBytes();
    [[nodiscard]] bool Flush();
    void Close();

    bool IsWriter() const { return mode_ == Mode::Writer; }
    bool IsReader() const { return mode_ == Mode::Reader; }
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return data_.size() - position_; }
    const std::string& LastError() const { return lastError_; }

private:
    enum class Mode { Writer, Reader, Closed };

    bool CanWrite(const char* op);
    bool CanRead(const char* op, std::size_t count);
    bool Fail(const char* op, std::string_view why);
    template <typename T> bool AppendLittle(T value);
    template <typename T> T TakeLittle();
    template <typename T> bool AppendBig(T value);
    template <typename T> T TakeBig();
    bool WriteCounted(const char* op, std::string_view v);
    std::optional<std::string> TakeCounted(const char* op, std::int64_t count, std::size_t prefix);

    std::string data_;
    std::size_t position_ = 0;
    Mode mode_;
    std::string lastError_;
};

}  // namespace quendra
