// The socket thread's half of a connection and the main thread's hand-off.
#include "net/socket_tcp_client.h"

#include <asio.hpp>

#include <algorithm>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

#include "engine/core/hand_off.h"
#include "engine/core/log.h"
#include "framework/shell_context.h"
#include "net/net_work_panel_ui.h"

namespace quendra::SocketBase {
namespace {

using asio::ip::tcp;

// The limits every new connection copies, in the shell context (read on the socket thread too).
struct LimitsState {
    std::atomic<std::size_t> maxBodySize{SocketImpl::CodeFactory::kDefaultMaxBodySize};
    std::atomic<std::size_t> receivePackets{SocketTcpClient::kDefaultReceiveLimits.packets};
    std::atomic<std::size_t> receiveBytes{SocketTcpClient::kDefaultReceiveLimits.bytes};
    std::atomic<std::size_t> sendCount{SocketTcpClient::kDefaultSendLimits.packets};
    std::atomic<std::size_t> sendBytes{SocketTcpClient::kDefaultSendLimits.bytes};
    std::atomic<std::int64_t> sendTimeoutMs{SocketTcpClient::kDefaultSendTimeout.count()};
    void Reset() {
        const LimitsState defaults;
        maxBodySize = defaults.maxBodySize.load();
        receivePackets = defaults.receivePackets.load();
        receiveBytes = defaults.receiveBytes.load();
        sendCount = defaults.sendCount.load();
        sendBytes = defaults.sendBytes.load();
        sendTimeoutMs = defaults.sendTimeoutMs.load();
    }
};

LimitsState& Limits() { return ShellContext::State<LimitsState>(); }

constexpr std::size_t kHeaderSize = SocketImpl::CodeFactory::kHeaderSize;

// A read at least this long is handed to the main thread as it is, its packets' bodies still in
// the buffer; shorter ones are copied out on the socket thread.
constexpr std::size_t kCutMin = 8u << 10;
// Read buffers a connection may have (each m_bufferSize bytes): when all are out with the main
// thread, reads are copied out again, so a slow main thread never makes the connection hold more.
constexpr std::size_t kMaxChunks = 32;
// Spare bodies the main thread keeps for the packets it copies out of handed-over reads.
constexpr std::size_t kMainBodies = 64;

// A read's buffer as it came from the socket, with where its whole packets lie.
struct ReceivedChunk {
    std::vector<std::uint8_t> bytes;
    std::vector<PacketSpan> spans;
    std::size_t packetsBefore = 0;  // how many of its batch's `packets` come before its spans
    std::size_t next = 0;           // main thread: the first span not taken
};

// Received packets in stream order: packets[0, chunks[0].packetsBefore), then chunk 0's spans,
// then on up to chunks[1].packetsBefore, and so on.
struct ReceivedBatch {
    std::vector<Protocol::Packet> packets;
    std::vector<ReceivedChunk> chunks;
    bool empty() const { return packets.empty() && chunks.empty(); }
};

// One thread runs every connection's completions. Never destroyed: connections dropped during exit
// must not find their thread gone.
class SocketIo {
public:
    static asio::io_context& Context() {
        static SocketIo* io = new SocketIo();
        return io->context_;
    }

private:
    // Members are built in declaration order, so the context and its guard exist before the thread
    // enters Run. The guard keeps run() from returning while no operation is pending; without it
    // the thread would end at the first idle moment and later posts would never run.
    SocketIo() : guard_(asio::make_work_guard(context_)), thread_([this] { Run(); }) { thread_.detach(); }

    // An exception from a handler leaves run() but does not stop the context, so run() can be
    // called again without a restart. One throwing completion therefore does not end the thread
    // that the other connections share.
    void Run() {
        for (;;) {
            try {
                context_.run();
                return;
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                Log::Exception("unknown exception on the socket thread");
            }
        }
    }

    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
};

}  // namespace

// Without a default case a compiler can warn about an enumerator that has no name here. A number
// cast to SocketError that matches no case drops out of the switch: 10061 gives
// "ConnectionRefused", 1 gives "SocketError".
const char* SocketErrorName(SocketError error) {
    switch (error) {
        case SocketError::Success: return "Success";
        case SocketError::SocketError: return "SocketError";
        case SocketError::OperationAborted: return "OperationAborted";
        case SocketError::AccessDenied: return "AccessDenied";
        case SocketError::AddressFamilyNotSupported: return "AddressFamilyNotSupported";
        case SocketError::AddressAlreadyInUse: return "AddressAlreadyInUse";
        case SocketError::AddressNotAvailable: return "AddressNotAvailable";
        case SocketError::NetworkDown: return "NetworkDown";
        case SocketError::NetworkUnreachable: return "NetworkUnreachable";
        case SocketError::ConnectionAborted: return "ConnectionAborted";
        case SocketError::ConnectionReset: return "ConnectionReset";
        case SocketError::NoBufferSpaceAvailable: return "NoBufferSpaceAvailable";
        case SocketError::IsConnected: return "IsConnected";
        case SocketError::NotConnected: return "NotConnected";
        case SocketError::Shutdown: return "Shutdown";
        case SocketError::TimedOut: return "TimedOut";
        case SocketError::ConnectionRefused: return "ConnectionRefused";
        case SocketError::HostDown: return "HostDown";
        case SocketError::HostUnreachable: return "HostUnreachable";
        case SocketError::HostNotFound: return "HostNotFound";
        case SocketError::TryAgain: return "TryAgain";
        case SocketError::NoRecovery: return "NoRecovery";
        case SocketError::NoData: return "NoData";
    }
    return "SocketError";
}

// Errors without a number of their own take a near one: a broken pipe counts as ConnectionReset
// and an unknown service as HostNotFound. Whatever is not listed, end of file included, becomes
// the general SocketError.
SocketError ToSocketError(const std::error_code& ec) {
    if (!ec) return SocketError::Success;
    if (ec == asio::error::host_not_found) return SocketError::HostNotFound;
    if (ec == asio::error::host_not_found_try_again) return SocketError::TryAgain;
    if (ec == asio::error::no_recovery) return SocketError::NoRecovery;
    if (ec == asio::error::no_data) return SocketError::NoData;
    if (ec == asio::error::service_not_found || ec == asio::error::socket_type_not_supported)
        return SocketError::HostNotFound;
    if (ec == asio::error::operation_aborted) return SocketError::OperationAborted;
    if (ec == asio::error::access_denied) return SocketError::AccessDenied;
    if (ec == asio::error::address_family_not_supported) return SocketError::AddressFamilyNotSupported;
    if (ec == asio::error::address_in_use) return SocketError::AddressAlreadyInUse;
    // Asio defines no constant for this error, so the standard errc condition is compared instead.
    if (ec == std::errc::address_not_available) return SocketError::AddressNotAvailable;
    if (ec == asio::error::network_down) return SocketError::NetworkDown;
    if (ec == asio::error::network_unreachable) return SocketError::NetworkUnreachable;
    if (ec == asio::error::connection_aborted) return SocketError::ConnectionAborted;
    if (ec == asio::error::connection_reset || ec == asio::error::broken_pipe) return SocketError::ConnectionReset;
    if (ec == asio::error::no_buffer_space) return SocketError::NoBufferSpaceAvailable;
    if (ec == asio::error::already_connected) return SocketError::IsConnected;
    if (ec == asio::error::not_connected) return SocketError::NotConnected;
    if (ec == asio::error::shut_down) return SocketError::Shutdown;
    if (ec == asio::error::timed_out) return SocketError::TimedOut;
    if (ec == asio::error::connection_refused) return SocketError::ConnectionRefused;
    if (ec == asio::error::host_unreachable) return SocketError::HostUnreachable;
    return SocketError::SocketError;
}

// Everything here except the atomics and the locked queues is touched on the socket thread only.
struct SocketTcpClient::Core : std::enable_shared_from_this<Core> {
    Core()
        : io(SocketIo::Context()),
          resolver(io),
          sendTimer(io),
          ReceiveBuffer(m_bufferSize),
          receiveLimits{std::max<std::size_t>(Limits().receivePackets, 1),
                        std::max<std::size_t>(Limits().receiveBytes, 1)},
          sendLimits{Limits().sendCount, Limits().sendBytes},
          sendTimeout(Limits().sendTimeoutMs) {}

    asio::io_context& io;
    tcp::resolver resolver;
    asio::steady_timer sendTimer;
    std::optional<tcp::socket> clientSocket;
    std::shared_ptr<ICodeFacotry> facotry;
    std::vector<std::uint8_t> ReceiveBuffer;
    tcp::endpoint hostEndPoint;
    bool established = false;
    bool writing = false;
    // The write in progress: its slots, and where its next unwritten byte is.
    std::vector<std::shared_ptr<MySocketEventArgs>> batch;
    std::size_t batchIndex = 0;
    std::size_t batchOffset = 0;
    std::uint64_t writeGeneration = 0;

    const QueueLimits receiveLimits;
    const QueueLimits sendLimits;
    const std::chrono::milliseconds sendTimeout;

    std::atomic<int> connectState{0};
    std::atomic<int> connectError{0};  // SocketError of a failed resolve or connect; 0 none
    std::atomic<bool> Closed{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> closeRequested{false};

    // The received queue is handed over a batch at a time: the socket thread appends what one read
    // completed and the main thread takes all that waits when its own batch runs out, each under one
    // lock. A large read goes over whole and the main thread copies each body out as it takes the
    // packet, so the socket thread only finds where packets lie. Bodies and read buffers go back the
    // same way, so a busy connection allocates none once warm.
    mutable std::mutex packetsLock;
    ReceivedBatch incoming;  // received, not yet in the main thread's batch
    std::vector<ReceivedChunk> spareChunks;  // handed back, for the socket thread
    // Received packets and their frame bytes the main thread has not reported taken (incoming, its
    // batch, and what it took from the batch since it last reported).
    std::size_t queuedPackets = 0;
    std::size_t queuedBytes = 0;
    bool receivePaused = false;    // no receive outstanding because the queue is full
    SocketBase::BodyPool freeBodies;      // handed back, for the codec
    // Lines of their own: a main thread polling these must not slow the socket thread's writes.
    alignas(64) std::atomic<bool> pausedHint{false};  // receivePaused, for the main thread without the lock
    std::atomic<bool> incomingReady{false};  // !incoming.empty(), likewise: an idle poll takes no lock

    // Socket thread only.
    alignas(64) std::vector<Protocol::Packet> decoded;
    SocketBase::BodyPool restock;
    std::vector<ReceivedChunk> localChunks;  // spare, ready to take the next read
    std::size_t chunksMade = 0;
    // Main thread only.
    alignas(64) ReceivedBatch mainBatch;
    std::size_t mainNext = 0;   // next of mainBatch.packets
    std::size_t mainChunk = 0;  // next of mainBatch.chunks
    std::vector<ReceivedChunk> spentChunks;
    std::size_t takenPackets = 0;
    std::size_t takenBytes = 0;
    SocketBase::BodyPool spentBodies;

    // Counted from Send until the socket took the bytes (main thread adds, socket thread removes).
    std::atomic<std::size_t> queuedSends{0};
    std::atomic<std::size_t> queuedSendBytes{0};

    mutable std::mutex slotsLock;
    std::vector<std::shared_ptr<MySocketEventArgs>> SendEventArgs;
    std::deque<std::shared_ptr<MySocketEventArgs>> pendingWrites;

    std::mutex _byteLock;
    // From the start of a connect until its outcome is set (socket thread after the start).
    std::optional<HandOff::Work> connecting;
    // From a send until the next packet arrives or the socket closes: the peer is awaited.
    std::mutex awaitLock;
    std::optional<HandOff::Work> awaitingPeer;
    void StopAwaiting() {
        std::lock_guard lock(awaitLock);
        awaitingPeer.reset();
    }
    // From the connect until the close: the peer may speak at any time, so a --fast frame loop
    // pauses for it instead of spinning while scripts wait on it (a watch: nothing was asked).
    std::optional<HandOff::Work> open;  // under awaitLock
    void EndOpen() {
        std::lock_guard lock(awaitLock);
        open.reset();
    }

    void BeginResolve(const std::string& host, std::uint16_t port) {
        resolver.async_resolve(host, std::to_string(port),
                               [self = shared_from_this()](const std::error_code& ec, tcp::resolver::results_type results) {
                                   // A close can come when the lookup has already succeeded and
                                   // this handler is queued, where cancelling the resolver has no
                                   // effect. Going on could then open a socket after Close has
                                   // run.
                                   if (self->closeRequested) return;
                                   if (ec) return self->FailConnect(ec);
                                   self->BeginConnect(results);
                               });
    }

    template <class Endpoints>
    void BeginConnect(const Endpoints& endpoints) {
        clientSocket.emplace(io);
        // Every address of the name in turn: the first alone may be a family the server does not listen on.
        asio::async_connect(*clientSocket, endpoints,
                            [self = shared_from_this()](const std::error_code& ec, const tcp::endpoint& endpoint) {
                                if (self->closeRequested) return;
                                if (ec) return self->FailConnect(ec);
                                self->OnConnected(endpoint);
                            });
    }

    void FailConnect(const std::error_code& ec) {
        SocketError error = ToSocketError(ec);
        // In connectError 0 means no failure, so Success must not be stored there:
        // MainThreadProcess would never report the failed connect.
        if (error == SocketError::Success) error = SocketError::SocketError;
        if (clientSocket) {
            std::error_code ignored;
            clientSocket->close(ignored);
        }
        // The error is stored before the connecting work is released, so the outcome is already
        // readable when that work ends.
        connectError.store(static_cast<int>(error));
        connecting.reset();
    }

    void OnConnected(const tcp::endpoint& endpoint) {
        hostEndPoint = endpoint;
        std::error_code ignored;
        clientSocket->set_option(tcp::no_delay(true), ignored);
        clientSocket->set_option(asio::socket_base::linger(false, 0), ignored);
        Log::Info("Socket is OnConnect");
        established = true;
        connected = true;
        {
            std::lock_guard lock(awaitLock);
            if (!closeRequested) open.emplace(HandOff::kWatch);
        }
        StartReceive();
        connectState = 1;
        connecting.reset();
    }

    // Socket thread. Reads no more than the queue has room for, or pauses until the main thread
    // makes room (ResumeReceive).
    void StartReceive() {
        std::size_t size = ReceiveBuffer.size();
        {
            std::lock_guard lock(packetsLock);
            const QueueLimits& limit = receiveLimits;
            if (queuedPackets >= limit.packets || queuedBytes >= limit.bytes) {
                receivePaused = true;
                pausedHint = true;
                return;
            }
            // Every frame is at least a header, so this many bytes cannot complete more packets
            // than there is room for.
            const std::size_t roomPackets = limit.packets - queuedPackets;
            size = std::min({size, limit.bytes - queuedBytes,
                             roomPackets > size / kHeaderSize ? size : roomPackets * kHeaderSize});
        }
        clientSocket->async_read_some(asio::buffer(ReceiveBuffer.data(), size),
                                      [self = shared_from_this()](const std::error_code& ec, std::size_t n) {
                                          self->OnReceive(ec, n);
                                      });
    }

    void OnReceive(const std::error_code& ec, std::size_t n) {
        if (closeRequested || !clientSocket) return;
        if (ec == asio::error::eof || (!ec && n == 0)) {
            Log::Warning("ReceiveError  Socket is closed");
            return Fault();
        }
        if (ec) {
            Log::Warning(std::string("ReceiveError  ") + SocketErrorName(ToSocketError(ec)));
            return Fault();
        }
        const std::span<const std::uint8_t> bytes(ReceiveBuffer.data(), n);
        ReceivedChunk chunk;
        const bool cut = n >= kCutMin && TakeSpareChunk(chunk);
        const DecodeStatus status = cut ? facotry->Cut(bytes, decoded, chunk.spans) : facotry->Decode(bytes, decoded);
        const bool handOver = cut && !chunk.spans.empty();
        if (handOver) {
            // The filled buffer goes with its packets; the spare one takes the next read.
            std::swap(chunk.bytes, ReceiveBuffer);
        } else if (cut) {
            localChunks.push_back(std::move(chunk));
        }
        if (!decoded.empty() || handOver) {
            std::size_t frames = 0;
            for (const auto& p : decoded) frames += kHeaderSize + p.ByteBuf.size();
            for (const auto& span : chunk.spans) frames += kHeaderSize + span.size;
            {
                std::lock_guard lock(packetsLock);
                queuedPackets += decoded.size() + chunk.spans.size();
                queuedBytes += frames;
                incomingReady.store(true, std::memory_order_relaxed);
                if (incoming.packets.empty()) {
                    std::swap(incoming.packets, decoded);
                } else {
                    std::move(decoded.begin(), decoded.end(), std::back_inserter(incoming.packets));
                }
                if (handOver) {
                    chunk.packetsBefore = incoming.packets.size();
                    incoming.chunks.push_back(std::move(chunk));
                }
                // Whatever was handed back: the next read may complete as many packets again.
                restock.Absorb(freeBodies);
                std::move(spareChunks.begin(), spareChunks.end(), std::back_inserter(localChunks));
                spareChunks.clear();
            }
            decoded.clear();
            if (!restock.empty()) facotry->Restock(restock);
            StopAwaiting();
            HandOff::Notify();
        }
        // The codec logged the framing error; nothing after it can be cut, so the stream is lost.
        if (status != DecodeStatus::Ok) return Fault();
        StartReceive();
    }

    // Socket thread: a spare read buffer into `chunk`, unless the connection has all it may have out.
    bool TakeSpareChunk(ReceivedChunk& chunk) {
        if (localChunks.empty()) {
            if (chunksMade == kMaxChunks) return false;
            ++chunksMade;
            chunk.bytes.resize(m_bufferSize);
            return true;
        }
        chunk = std::move(localChunks.back());
        localChunks.pop_back();
        chunk.spans.clear();
        chunk.next = 0;
        return true;
    }

    void ResumeReceive() {
        if (closeRequested || !clientSocket) return;
        StartReceive();
    }

    // Main thread: enqueues and takes received packets; taking may let the socket be read again.
    void Enqueue(Protocol::Packet packet) {
        std::lock_guard lock(packetsLock);
        queuedPackets += 1;
        queuedBytes += kHeaderSize + packet.ByteBuf.size();
        incoming.packets.push_back(std::move(packet));
        incomingReady.store(true, std::memory_order_relaxed);
    }
    bool MainHasNext() const { return mainNext < mainBatch.packets.size() || mainChunk < mainBatch.chunks.size(); }
    Protocol::Packet MainNext() {
        if (mainChunk < mainBatch.chunks.size() && mainBatch.chunks[mainChunk].packetsBefore == mainNext) {
            ReceivedChunk& chunk = mainBatch.chunks[mainChunk];
            const PacketSpan& span = chunk.spans[chunk.next++];
            Protocol::Packet p(span.id);
            if (span.size > 0) {
                p.ByteBuf = spentBodies.Take();
                const std::uint8_t* body = chunk.bytes.data() + span.offset;
                p.ByteBuf.assign(body, body + span.size);
            }
            if (chunk.next == chunk.spans.size()) {
                spentChunks.push_back(std::move(chunk));
                ++mainChunk;
            }
            return p;
        }
        return std::move(mainBatch.packets[mainNext++]);
    }
    std::optional<Protocol::Packet> Take() {
        if (!MainHasNext() && !Refill()) return std::nullopt;
        Protocol::Packet p = MainNext();
        takenPackets += 1;
        takenBytes += kHeaderSize + p.ByteBuf.size();
        // A paused socket resumes as soon as half is taken, not only when the batch runs out.
        if (pausedHint.load(std::memory_order_relaxed)) Report(false);
        return p;
    }
    // With `refill`, the batch (all taken) is replaced by what waits, and spent bodies go back.
    bool Report(bool refill) {
        bool resume = false;
        {
            std::lock_guard lock(packetsLock);
            queuedPackets -= std::min(queuedPackets, takenPackets);
            queuedBytes -= std::min(queuedBytes, takenBytes);
            takenPackets = 0;
            takenBytes = 0;
            if (refill) {
                mainBatch.packets.clear();
                mainBatch.chunks.clear();
                mainNext = 0;
                mainChunk = 0;
                std::swap(mainBatch, incoming);
                incomingReady.store(false, std::memory_order_relaxed);
                spentBodies.GiveSurplus(freeBodies, kMainBodies);
                std::move(spentChunks.begin(), spentChunks.end(), std::back_inserter(spareChunks));
                spentChunks.clear();
            }
            // Half of both, so a full queue is not read again for every packet taken.
            if (receivePaused && queuedPackets <= receiveLimits.packets / 2 && queuedBytes <= receiveLimits.bytes / 2) {
                receivePaused = false;
                pausedHint = false;
                resume = true;
            }
        }
        if (resume) asio::post(io, [self = shared_from_this()] { self->ResumeReceive(); });
        return MainHasNext();
    }
    bool Refill() {
        if (!incomingReady.load(std::memory_order_relaxed) && !pausedHint.load(std::memory_order_relaxed)) return false;
        return Report(true);
    }
    std::size_t UntakenPackets() const {
        std::lock_guard lock(packetsLock);
        return queuedPackets - takenPackets;
    }
    std::size_t UntakenBytes() const {
        std::lock_guard lock(packetsLock);
        return queuedBytes - takenBytes;
    }

    // Socket thread: what a send counted in Send and will never write.
    void Uncount(std::size_t frameBytes) {
        queuedSendBytes -= frameBytes;
        queuedSends -= 1;
    }

    // Encodes on the socket thread and puts the frame in the first free slot, adding a slot only
    // when all are in use. A packet that finds the socket closed, or that Encode gives no frame
    // for, is uncounted and dropped; the latter does not fail the connection.
    void DoSend(const Protocol::Packet& packet) {
        const std::size_t counted = kHeaderSize + packet.ByteBuf.size();
        {
            std::lock_guard lock(_byteLock);
            if (closeRequested || !clientSocket) return Uncount(counted);
        }
        std::optional<std::vector<std::uint8_t>> frame = facotry->Encode(packet);
        if (!frame) return Uncount(counted);
        {
            std::lock_guard lock(slotsLock);
            std::shared_ptr<MySocketEventArgs> slot;
            for (auto& s : SendEventArgs) {
                if (!s->IsUsing) {
                    slot = s;
                    break;
                }
            }
            if (!slot) slot = SendEventArgs.emplace_back(std::make_shared<MySocketEventArgs>());
            slot->IsUsing = true;
            slot->Buffer = std::move(*frame);
            pendingWrites.push_back(std::move(slot));
        }
        // If a write is in flight, the frame waits in pendingWrites until OnSent calls WriteNext
        // again.
        if (!writing) WriteNext();
    }

    // One write in flight at a time keeps frames whole and in order; what queued meanwhile goes
    // together. Written piece by piece, so that a peer that stops reading is noticed: every piece
    // restarts the send time-out.
    void WriteNext() {
        // A new batch is taken only when the last one is fully written, because batchIndex and
        // batchOffset point into it. Before the first send the batch is empty and the index 0, so
        // the test holds then as well.
        if (batchIndex == batch.size()) {
            {
                std::lock_guard lock(slotsLock);
                batch.assign(pendingWrites.begin(), pendingWrites.end());
                pendingWrites.clear();
            }
            batchIndex = 0;
            batchOffset = 0;
        }
        writing = !batch.empty();
        if (!writing) {
            sendTimer.cancel();
            return;
        }
        // The system writes at most this many pieces at once anyway.
        constexpr std::size_t kMaxPieces = 64;
        std::vector<asio::const_buffer> buffers;
        // If 100 frames are waiting, the first write offers batch[0] to batch[63]; once those are
        // taken whole, the next offers the other 36. Only the first buffer of a write can begin
        // inside a frame.
        const std::size_t last = std::min(batch.size(), batchIndex + kMaxPieces);
        buffers.reserve(last - batchIndex);
        for (std::size_t i = batchIndex; i < last; ++i) {
            const auto& b = batch[i]->Buffer;
            const std::size_t skip = i == batchIndex ? batchOffset : 0;
            buffers.push_back(asio::buffer(b.data() + skip, b.size() - skip));
        }
        // Restarting or cancelling the timer cannot recall a handler already queued with a success
        // code. Its captured number no longer matches by then, so a late time-out does not close a
        // connection whose write has moved on.
        const std::uint64_t generation = ++writeGeneration;
        sendTimer.expires_after(sendTimeout);
        sendTimer.async_wait([self = shared_from_this(), generation](const std::error_code& ec) {
            if (ec || self->closeRequested || generation != self->writeGeneration || !self->writing) return;
            Log::Error(std::string(" connected to Fail :\t") + SocketErrorName(SocketError::TimedOut));
            self->Fault();
        });
        // Asio copies the list of buffers but not the bytes, which must stay in place until OnSent
        // runs. The shared pointers in batch hold them, even after Close has cleared
        // SendEventArgs.
        clientSocket->async_write_some(buffers, [self = shared_from_this()](const std::error_code& ec, std::size_t n) {
            self->OnSent(ec, n);
        });
    }

    void OnSent(const std::error_code& ec, std::size_t n) {
        ++writeGeneration;  // the time-out of this piece no longer applies
        if (closeRequested || !clientSocket) {
            ReleaseBatch();
            writing = false;
            return;
        }
        if (ec) {
            Log::Error(std::string(" connected to Fail :\t") + SocketErrorName(ToSocketError(ec)));
            ReleaseBatch();
            writing = false;
            return Fault();
        }
        if (n == 0) {
            Log::Warning(std::string("Socket connected: ") + (clientSocket->is_open() ? "true" : "false"));
            Log::Warning("SendError  Socket is closed");
            ReleaseBatch();
            writing = false;
            return Fault();
        }
        // Subtracted before the loop below, which counts n down to 0.
        queuedSendBytes -= n;
        {
            std::lock_guard lock(slotsLock);
            // Spreads the written bytes over the frames in order. With frames of 10 and 20 bytes
            // and n = 15, the first slot is freed and batchIndex is 1 with batchOffset 5, so the
            // next write starts at the sixth byte of the second frame.
            while (n > 0 && batchIndex < batch.size()) {
                auto& slot = *batch[batchIndex];
                const std::size_t step = std::min(n, slot.Buffer.size() - batchOffset);
                batchOffset += step;
                n -= step;
                if (batchOffset == slot.Buffer.size()) {
                    slot.IsUsing = false;
                    queuedSends -= 1;
                    ++batchIndex;
                    batchOffset = 0;
                }
            }
        }
        WriteNext();
    }

    void ReleaseBatch() {
        std::lock_guard lock(slotsLock);
        for (auto& s : batch) s->IsUsing = false;
        batch.clear();
        batchIndex = 0;
        batchOffset = 0;
    }

    // Any thread.
    void Fault() {
        Closed = true;
        RequestClose();
        StopAwaiting();
        EndOpen();
        HandOff::Notify();
    }

    void RequestClose() {
        {
            std::lock_guard lock(_byteLock);
            closeRequested = true;
            connected = false;
        }
        // On the socket thread the socket is gone when this returns; from another thread the close
        // is posted, as the socket, resolver and timer belong to the socket thread. Close locks
        // _byteLock itself and a std::mutex cannot be locked twice by one thread, so the block
        // above must have released it.
        if (io.get_executor().running_in_this_thread()) {
            Close();
        } else {
            asio::post(io, [self = shared_from_this()] { self->Close(); });
        }
    }

    // Socket thread.
    void Close() {
        EndOpen();
        std::lock_guard lock(_byteLock);
        closeRequested = true;
        connected = false;
        {
            std::lock_guard slots(slotsLock);
            SendEventArgs.clear();
            pendingWrites.clear();
        }
        resolver.cancel();
        sendTimer.cancel();
        if (!clientSocket) return;
        std::error_code ignored;
        clientSocket->shutdown(tcp::socket::shutdown_both, ignored);
        if (established || Closed) Log::Info("CloseSocket");
        clientSocket->close(ignored);
        clientSocket.reset();
        established = false;
    }
};

// The family, type and protocol come from the address at connect time (Asio opens the socket).
SocketTcpClient::SocketTcpClient(AddressFamily, SocketType, ProtocolType) : core_(std::make_shared<Core>()) {}

// core_ still owns the Core at this point, which shared_from_this in RequestClose relies on. The
// posted Close then keeps the Core alive after the client is gone.
SocketTcpClient::~SocketTcpClient() { CloseSocket(); }

void SocketTcpClient::SetMaxBodySize(std::size_t bytes) { Limits().maxBodySize = bytes; }
void SocketTcpClient::SetReceiveQueueLimits(QueueLimits limits) {
    Limits().receivePackets = limits.packets;
    Limits().receiveBytes = limits.bytes;
}
void SocketTcpClient::SetSendQueueLimits(QueueLimits limits) {
    Limits().sendCount = limits.packets;
    Limits().sendBytes = limits.bytes;
}
void SocketTcpClient::SetSendTimeout(std::chrono::milliseconds timeout) { Limits().sendTimeoutMs = timeout.count(); }
std::size_t SocketTcpClient::MaxBodySize() { return Limits().maxBodySize; }

bool SocketTcpClient::StartConnect(const std::string& host, std::uint16_t port, bool resolve, ConnectCallBack callback,
                                   std::string& error) {
    connectCallBack = std::move(callback);
    // A connect that cannot start is reported like a socket exception at the start.
    auto refuse = [&error](std::string why) {
        Log::Warning("when socket connect");
        Log::Warning("Exception raised!");
        Log::Warning("Message:" + why);
        Log::Warning("Source:SocketTcpClient.Connect");
        error = std::move(why);
        return false;
    };
    if (started_ || core_->closeRequested) return refuse("a client connects once");
    tcp::endpoint endpoint;
    if (!resolve) {
        std::error_code ec;
        asio::ip::address address = asio::ip::make_address(host, ec);
        if (ec) return refuse("not a literal IP address: " + host);
        endpoint = tcp::endpoint(address, port);
    }
    // Set only after the literal has parsed, so a bad address leaves the client free to try again.
    // A refusal is told through the return value and error, not through the callback.
    started_ = true;
    core_->facotry = facotry;
    // Must come before the post: the socket thread may finish the connect and reset this before
    // StartConnect returns. The codec pointer is also written first, so the posted work sees it.
    core_->connecting.emplace();
    if (resolve) {
        asio::post(core_->io, [core = core_, host, port] { core->BeginResolve(host, port); });
    } else {
        core_->hostEndPoint = endpoint;
        asio::post(core_->io, [core = core_, endpoint] { core->BeginConnect(std::array<tcp::endpoint, 1>{endpoint}); });
    }
    return true;
}

void SocketTcpClient::MainThreadProcess() {
    // A script may close this client from inside the report; nothing of it is delivered after that.
    if (ownerClosed_) return;
    if (core_->connectState == 1) {
        if (connectCallBack) connectCallBack(SocketError::Success);
        NetWorkPanelUI::onSocketHide(NetWorkPanelUI::SOCKETCONNECT);
        core_->connectState = 2;
    } else if (int error = core_->connectError.load(); error != 0 && !failureReported_) {
        // connectError keeps its value for later queries, so this flag is what limits the report
        // to one call.
        failureReported_ = true;
        if (connectCallBack) connectCallBack(static_cast<SocketError>(error));
        NetWorkPanelUI::onSocketHide(NetWorkPanelUI::SOCKETCONNECT);
    }
    if (ownerClosed_) return;
    // After a Fault the packets already received still come out, one per call, because only the
    // owner's close ends delivery.
    std::optional<Protocol::Packet> packet = TakePacket();
    if (packet && handler) handler->HandlerData(this, std::move(*packet));
}

void SocketTcpClient::Send(Protocol::Packet packet) {
    if (!Connected()) return;
    const std::size_t frame = kHeaderSize + packet.ByteBuf.size();
    // Counting comes first so that the limits include this packet: by default the 65536th
    // unwritten send passes and the next one fails the connection. The counts are not taken back
    // then.
    const std::size_t bytes = core_->queuedSendBytes += frame;
    const std::size_t sends = core_->queuedSends += 1;
    if (bytes > core_->sendLimits.bytes || sends > core_->sendLimits.packets) {
        // The peer is not taking what was sent; dropping this one would break the stream.
        Log::Error(std::string(" connected to Fail :\t") + SocketErrorName(SocketError::NoBufferSpaceAvailable));
        core_->Fault();
        return;
    }
    {
        std::lock_guard lock(core_->awaitLock);
        if (!core_->awaitingPeer) core_->awaitingPeer.emplace();
    }
    // The task captures the core rather than this, so the client may be destroyed before the send
    // runs.
    asio::post(core_->io, [core = core_, packet = std::move(packet)] { core->DoSend(packet); });
}

void SocketTcpClient::AddPacket(Protocol::Packet packet) { core_->Enqueue(std::move(packet)); }

std::optional<Protocol::Packet> SocketTcpClient::TakePacket() { return core_->Take(); }

void SocketTcpClient::Recycle(std::vector<std::uint8_t>&& body) { core_->spentBodies.Put(std::move(body)); }

// connected alone is not enough: OnConnected may set it just after RequestClose on the main thread
// has cleared it, whereas closeRequested is never reset.
bool SocketTcpClient::Connected() const { return core_->connected && !core_->closeRequested; }

void SocketTcpClient::CloseSocket() {
    ownerClosed_ = true;
    core_->RequestClose();
    core_->StopAwaiting();
    core_->EndOpen();
}

int SocketTcpClient::connectState() const { return core_->connectState.load(); }
bool SocketTcpClient::Closed() const { return core_->Closed; }
SocketError SocketTcpClient::connectError() const { return static_cast<SocketError>(core_->connectError.load()); }

std::size_t SocketTcpClient::SendSlotCount() const {
    std::lock_guard lock(core_->slotsLock);
    return core_->SendEventArgs.size();
}

std::size_t SocketTcpClient::PendingPackets() const { return core_->UntakenPackets(); }

std::size_t SocketTcpClient::PendingBytes() const { return core_->UntakenBytes(); }

bool SocketTcpClient::ReceivePaused() const {
    std::lock_guard lock(core_->packetsLock);
    return core_->receivePaused;
}

// Sends dropped by a close are not all uncounted, so the counters mean nothing after it and 0 is
// returned instead.
std::size_t SocketTcpClient::QueuedSends() const { return core_->closeRequested ? 0 : core_->queuedSends.load(); }
std::size_t SocketTcpClient::QueuedSendBytes() const {
    return core_->closeRequested ? 0 : core_->queuedSendBytes.load();
}

}  // namespace quendra::SocketBase
