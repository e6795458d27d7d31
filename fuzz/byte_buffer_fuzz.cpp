// ByteBuffer: reads of every kind in an order chosen by the input over bytes chosen by the input
// (a failed read must leave the position alone), and values written then read back.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/targets.h"
#include "net/byte_buffer.h"

namespace {

using quendra::fuzz::Check;

// Runs one read; checks the position moved only when it succeeded.
template <class Op>
void Step(quendra::ByteBuffer& b, std::size_t size, Op op) {
    // Taken before the read, since `op` moves the position of the same buffer.
    const std::size_t before = b.Position();
    const bool ok = op();
    Check(b.Position() <= size);
    if (!ok) Check(b.Position() == before);
    else Check(b.Position() >= before);
    // Position and remaining bytes must always add up to the full size, after failed reads too.
    Check(b.Remaining() == size - b.Position());
}

// `size` can stay fixed for the whole run because nothing here succeeds in changing the buffer's
// contents.
void Reads(FuzzedDataProvider& in) {
    const std::string bytes = in.ConsumeRandomLengthString(512);
    quendra::ByteBuffer b(bytes);
    const std::size_t size = bytes.size();
    // Stops at 64 steps, or sooner once the input is used up, as the provider would then keep
    // returning the lowest choice, case 0.
    for (int i = 0; i < 64 && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange(0, 11)) {
            case 0: Step(b, size, [&] { return b.ReadByte().has_value(); }); break;
            case 1: Step(b, size, [&] { return b.ReadShort().has_value(); }); break;
            case 2: Step(b, size, [&] { return b.ReadInt().has_value(); }); break;
            case 3: Step(b, size, [&] { return b.ReadLong().has_value(); }); break;
            case 4: Step(b, size, [&] { return b.ReadFloat().has_value(); }); break;
            case 5: Step(b, size, [&] { return b.ReadDouble().has_value(); }); break;
            case 6: Step(b, size, [&] { return b.ReadString().has_value(); }); break;
            // The length is any int, so negative values and lengths far beyond the remaining bytes
            // are tried too.
            case 7: Step(b, size, [&] { return b.ReadStringWithLen(in.ConsumeIntegral<int>()).has_value(); }); break;
            case 8: Step(b, size, [&] { return b.ReadBytes().has_value(); }); break;
            case 9: Step(b, size, [&] { return b.ReadBuffer().has_value(); }); break;
            case 10: Step(b, size, [&] { return b.ReadAllBuffer().has_value(); }); break;
            case 11: Check(!b.WriteInt(1)); break;  // a reader does not write
        }
    }
}

// Writes one value of each kind, then reads them back in the same order. The format carries no
// type marks that this test relies on, so the two sequences must be changed together.
void RoundTrip(FuzzedDataProvider& in) {
    quendra::ByteBuffer w;
    const auto i = in.ConsumeIntegral<int>();
    const auto l = in.ConsumeIntegral<std::int64_t>();
    const auto s = static_cast<std::int16_t>(in.ConsumeIntegral<std::uint16_t>());
    // Built from raw bits so that NaNs, infinities and negative zero turn up as well.
    const auto f = std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    const auto d = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    const std::string text = in.ConsumeRandomLengthString(300);
    // The && chain fixes the order of the writes and stops at the first that fails.
    Check(w.WriteByte(i) && w.WriteShort(s) && w.WriteInt(i) && w.WriteLong(l) && w.WriteFloat(f) &&
          w.WriteDouble(d) && w.WriteBytes(text) && w.WriteBufferNoLength(text));
    const auto bytes = w.ToBytes();
    // Must hold before the dereference below.
    Check(bytes.has_value());
    quendra::ByteBuffer r(*bytes);
    // WriteByte keeps the low eight bits: 300 comes back as 44, and -1 as 255.
    Check(r.ReadByte() == (i & 0xff));
    Check(r.ReadShort() == s);
    Check(r.ReadInt() == i);
    Check(r.ReadLong() == l);
    const auto rf = r.ReadFloat();
    // Compared as bits because a NaN never equals itself, while 0.0 and -0.0 would wrongly count
    // as equal.
    Check(rf && std::bit_cast<std::uint32_t>(*rf) == std::bit_cast<std::uint32_t>(f));
    const auto rd = r.ReadDouble();
    Check(rd && std::bit_cast<std::uint64_t>(*rd) == std::bit_cast<std::uint64_t>(d));
    Check(r.ReadBytes() == text);
    // This copy was written without a length, so the reader has to supply it.
    Check(r.ReadStringWithLen(static_cast<int>(text.size())) == text);
    // Nothing may be left over, and one more read must fail instead of running past the end.
    Check(r.Remaining() == 0 && !r.ReadByte());
}

}  // namespace

// The first choice drawn from the input picks one of the two tests, and the rest of the input
// feeds it. A broken check aborts the process, so returning at all means the input passed.
int quendra::fuzz::FuzzByteBuffer(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) Reads(in);
    else RoundTrip(in);
    return 0;
}
