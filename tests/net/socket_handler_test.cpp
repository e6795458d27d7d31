// Main-thread delivery of received packets: one per frame, in order, surviving a failing delivery.
#include "engine/core/log.h"
#include "net/socket_handler.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quendra {
namespace {

using Protocol::Packet;
using SocketImpl::SocketHandler;

// Queues packets on a handler and checks that each main-thread step hands over at most one, in
// arrival order, and that the wait for an id ends even when its delivery throws. The recorder
// supplies both callbacks and keeps the ids that reach them. The callbacks hold its address, so it
// has to outlive the handler, as it does here by being declared first.
struct Recorder {
    std::vector<std::int32_t> dispatched;
    std::vector<std::int32_t> hidden;
    std::int32_t throwOn = 0;

    SocketHandler Make() {
        return SocketHandler(
            [this](const Packet& p) {
                if (p.Header == throwOn) throw std::runtime_error("script handler failed");
                dispatched.push_back(p.Header);
            },
            [this](std::int32_t id) { hidden.push_back(id); });
    }
};

TEST(SocketHandlerTest, DeliversOnePacketPerFrameInOrder) {
    Recorder rec;
    SocketHandler handler = rec.Make();
    handler.HandlerData(nullptr, Packet(1));
    handler.HandlerData(nullptr, Packet(2));
    EXPECT_TRUE(rec.dispatched.empty()) << "nothing before the frame";

    handler.MainThreadProcess();
    EXPECT_EQ(rec.dispatched, std::vector<std::int32_t>{1});
    EXPECT_EQ(rec.hidden, std::vector<std::int32_t>{1});
    handler.MainThreadProcess();
    // The queue is empty by this third step, which must neither repeat a packet nor hide an id
    // twice.
    handler.MainThreadProcess();
    EXPECT_EQ(rec.dispatched, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(rec.hidden, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(handler.Pending(), 0u);
}

TEST(SocketHandlerTest, FailingDeliveryIsLoggedAndDropped) {
    Recorder rec;
    rec.throwOn = 7;
    SocketHandler handler = rec.Make();
    handler.HandlerData(nullptr, Packet(7));
    handler.HandlerData(nullptr, Packet(8));
    LogCapture log;
    // The exception is thrown before id 7 is recorded and must not leave this call; packet 8 waits
    // for the next step.
    handler.MainThreadProcess();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsPart("script handler failed"));
    EXPECT_EQ(rec.hidden, std::vector<std::int32_t>{7}) << "the reply arrived, so the wait ends";
    handler.MainThreadProcess();
    EXPECT_EQ(rec.dispatched, std::vector<std::int32_t>{8});
}

}  // namespace
}  // namespace quendra
