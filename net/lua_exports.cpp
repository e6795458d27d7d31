// Script exports of the wire encodings: the byte buffer and the cipher helpers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/binding.h"
#include "net/byte_buffer.h"
#include "engine/core/log.h"
#include "framework/util.h"
#include "net/sbcode.h"

namespace quendra {
namespace {

// A failed read or write raises a script error naming the operation (the buffer says why).
template <class T>
T Must(ByteBuffer& b, std::optional<T> v) {
    // LastError() is read only here, after the operation has run as the call's second argument, so
    // the text belongs to this failure. Reads and ToBytes land in this overload because they give
    // an optional, which does not convert to bool by itself.
    if (!v) throw std::runtime_error(b.LastError());
    return *v;
}
void Must(ByteBuffer& b, bool ok) {
    // The overload for writes and Flush, which report plain success or failure and have no value
    // to hand back.
    if (!ok) throw std::runtime_error(b.LastError());
}

// An empty type for the binding to hang the script class on. It gets static functions only and no
// constructor.
struct SBCODETag {};

// Scripts reach files of the game's own folders only: the data folder, and for reading the
// packaged content too.
bool InsideFolders(const std::string& path, bool write) {
    // Refuses two dots anywhere in the path, so a prefix match below cannot be undone by climbing
    // out again. A plain name such as "a..b" is refused as well.
    if (path.find("..") != std::string::npos) return false;
    // Writing leaves the data folder as the only root; reading adds the packaged content, so a
    // path there can be read but not scrambled.
    std::vector<std::string> roots{Util::DataPath()};
    if (!write) roots.push_back(Util::AppContentPath());
    // The comparison is on text: a path must start with a root exactly as Util spells it and be
    // longer than it. With a root "/game/data/", "/game/data/a.lua" passes, while the root itself
    // and the relative "a.lua" do not.
    for (const std::string& root : roots)
        if (path.size() > root.size() && path.compare(0, root.size(), root) == 0) return true;
    return false;
}

// Copies the bytes into a string, zero bytes included. Nothing and an empty vector both come out
// as an empty string, so callers that must tell them apart test the optional first.
std::string Bytes(std::optional<std::vector<std::uint8_t>> v) { return v ? std::string(v->begin(), v->end()) : std::string(); }

}  // namespace

void open_net(LuaState& L) {
    // Writes and reads go through Must, so scripts never have to test a result. 64-bit values and
    // Remaining cross as doubles, which hold whole numbers exactly up to 2^53; WriteLong cuts off
    // a fraction, so 3.9 is written as 3.
    Class<ByteBuffer>(L, "Quendra", "ByteBuffer")
        .constructor<>()
        .constructor<std::string_view>()
        .method("WriteByte", [](ByteBuffer& b, int v) { Must(b, b.WriteByte(v)); })
        .method("WriteShort", [](ByteBuffer& b, int v) { Must(b, b.WriteShort(v)); })
        .method("WriteInt", [](ByteBuffer& b, int v) { Must(b, b.WriteInt(v)); })
        .method("WriteLong", [](ByteBuffer& b, double v) { Must(b, b.WriteLong(static_cast<int64_t>(v))); })
        .method("WriteFloat", [](ByteBuffer& b, float v) { Must(b, b.WriteFloat(v)); })
        .method("WriteDouble", [](ByteBuffer& b, double v) { Must(b, b.WriteDouble(v)); })
        .method("WriteString", [](ByteBuffer& b, std::string_view v) { Must(b, b.WriteString(v)); })
        .method("WriteBytes", [](ByteBuffer& b, std::string_view v) { Must(b, b.WriteBytes(v)); })
        .method("WriteBuffer", [](ByteBuffer& b, std::string_view v) { Must(b, b.WriteBuffer(v)); })
        .method("WriteBufferNoLength", [](ByteBuffer& b, std::string_view v) { Must(b, b.WriteBufferNoLength(v)); })
        .method("ReadByte", [](ByteBuffer& b) { return Must(b, b.ReadByte()); })
        .method("ReadShort", [](ByteBuffer& b) { return Must(b, b.ReadShort()); })
        .method("ReadInt", [](ByteBuffer& b) { return Must(b, b.ReadInt()); })
        .method("ReadLong", [](ByteBuffer& b) { return static_cast<double>(Must(b, b.ReadLong())); })
        .method("ReadFloat", [](ByteBuffer& b) { return Must(b, b.ReadFloat()); })
        .method("ReadDouble", [](ByteBuffer& b) { return Must(b, b.ReadDouble()); })
        .method("ReadString", [](ByteBuffer& b) { return Must(b, b.ReadString()); })
        .method("ReadStringWithLen", [](ByteBuffer& b, int n) { return Must(b, b.ReadStringWithLen(n)); })
        .method("ReadBytes", [](ByteBuffer& b) { return Must(b, b.ReadBytes()); })
        .method("ReadBuffer", [](ByteBuffer& b) { return Must(b, b.ReadBuffer()); })
        .method("ReadAllBuffer", [](ByteBuffer& b) { return Must(b, b.ReadAllBuffer()); })
        .method("ToBytes", [](ByteBuffer& b) { return Must(b, b.ToBytes()); })
        .method("Flush", [](ByteBuffer& b) { Must(b, b.Flush()); })
        .method("Close", &ByteBuffer::Close)
        .property("Remaining", [](const ByteBuffer& b) { return static_cast<double>(b.Remaining()); });

    // The two scramble functions take their string by value and work on that copy, so the script
    // must use the returned string; the one it passed in does not change.
    Class<SBCODETag>(L, "Quendra", "SBCODE")
        .staticFunction("BytesToHex", [](std::string_view d) { return SBCODE::BytesToHex(d); })
        .staticFunction("EncryptText", [](std::string_view t) { return SBCODE::EncryptText(t); })
        .staticFunction("DecryptText", [](std::string_view t) { return SBCODE::DecryptText(t); })
        .staticFunction("CheckFileNameLegitimate", [](std::string_view t) { return SBCODE::CheckFileNameLegitimate(t); })
        .staticFunction("ScrambleBuffer", [](std::string d) { return SBCODE::ScrambleBuffer(d); })
        .staticFunction("ScrambleBytes", [](std::string d) { return SBCODE::ScrambleBytes(d); })
        .staticFunction("HexToBytes",
                        [](std::string_view t) -> std::optional<std::string> {
                            auto bytes = SBCODE::HexToBytes(t);
                            // Nil marks a failed conversion. Passing the empty optional on to
                            // Bytes would give an empty string, the same as a conversion that
                            // yields no bytes.
                            if (!bytes) return std::nullopt;
                            return Bytes(std::move(bytes));
                        })
        // False (logged) when the file cannot be scrambled or lies outside the data folder.
        .staticFunction("ScrambleFile",
                        [](const std::string& path) {
                            // Checked before the file is touched, with the write flag set, because
                            // scrambling goes by the stricter rule of the data folder alone.
                            if (!InsideFolders(path, true)) {
                                Log::Error("ScrambleFile: not a file of the data folder: " + path);
                                return false;
                            }
                            return SBCODE::ScrambleFile(path);
                        })
        .staticFunction("ReadFileBytes", [](const std::string& name) -> std::optional<std::string> {
            // The read flag admits both folders. Scripts get nil for a refused path as well as for
            // a failed read; the error logged here covers the refusal only.
            if (!InsideFolders(name, false)) {
                Log::Error("ReadFileBytes: not a file of the game's folders: " + name);
                return std::nullopt;
            }
            auto bytes = SBCODE::ReadFileBytes(name);
            if (!bytes) return std::nullopt;
            return Bytes(std::move(bytes));
        });
}

}  // namespace quendra
