// The desktop host's scripted answers: a call named in the profile's "replies" sends its messages
// to the host object on the next frame, never inside the call; a malformed list is refused.
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/host_bridge_desktop.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// Builds a desktop host bridge from a JSON profile, installs it as the global bridge, and checks
// which messages reach the host object and when. Inbox sits on that object and records messages in
// arrival order, so a test can look at it before and after a frame has run. A malformed profile
// gets no further than FromText, which returns null and fills the error text.
struct Inbox : Component {
    QUENDRA_COMPONENT(Inbox)
public:
    std::vector<std::pair<std::string, std::string>> got;
    bool OnMessage(std::string_view method, const std::optional<std::string>& arg) override {
        got.emplace_back(std::string(method), arg.value_or("(none)"));
        return true;
    }
};

class HostRepliesTest : public test::EngineTest {
protected:
    // The bridge is global, so it is cleared here or the next test would still find this profile's
    // replies.
    void TearDown() override {
        HostBridge::Set(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(HostRepliesTest, ANamedCallIsAnsweredOnTheNextFrame) {
    std::string error;
    auto bridge = DesktopHostBridge::FromText(R"({"replies": {"SDKHelper.OpenLoginUI": [
        {"method": "LoginBack", "arg": {"uid": "7", "access_token": "secret-token"}},
        {"method": "ChangeAccount"}]}})",
                                              "p.json", error);
    ASSERT_NE(bridge, nullptr) << error;
    HostBridge::Set(std::move(bridge));
    auto* inbox = GameObject::Create(kHostObjectName)->AddComponent<Inbox>();
    LogCapture log;

    // The profile key says SDKHelper while the call passes a package-qualified class; both this
    // form and the bare name used further down find the same entry.
    HostBridge::Get().CallStatic("com.example.SDKHelper", "OpenLoginUI", {});
    HostBridge::Get().CallStatic("com.example.SDKHelper", "Pay", {"1"});  // no reply listed
    EXPECT_TRUE(inbox->got.empty()) << "a reply inside the call";
    Frames(1);
    ASSERT_EQ(inbox->got.size(), 2u);
    EXPECT_EQ(inbox->got[0].first, "LoginBack");
    EXPECT_EQ(nlohmann::json::parse(inbox->got[0].second)["access_token"], "secret-token");
    // The second reply has no "arg", so it arrives as an empty optional, which Inbox stores as
    // "(none)".
    EXPECT_EQ(inbox->got[1], (std::pair<std::string, std::string>{"ChangeAccount", "(none)"}));
    EXPECT_TRUE(log.Contains("host reply LoginBack to SDKHelper.OpenLoginUI"));
    // The log line names the message and the call but must leave out the argument, which can carry
    // a login token.
    EXPECT_FALSE(log.ContainsPart("secret-token"));

    HostBridge::Get().CallStatic("SDKHelper", "OpenLoginUI", {});  // every call is answered
    Frames(1);
    // Two messages from the first call plus two from this one: answering does not use up the list.
    EXPECT_EQ(inbox->got.size(), 4u);
}

TEST_F(HostRepliesTest, MalformedRepliesAreRefused) {
    // In order: a list instead of a map, a key without a dot, a reply outside a list, a missing
    // method, a method that is not a string, and a numeric arg.
    for (const char* text : {R"({"replies": []})", R"({"replies": {"NoDot": []}})",
                             R"({"replies": {"A.b": {"method": "x"}}})", R"({"replies": {"A.b": [{"arg": "x"}]}})",
                             R"({"replies": {"A.b": [{"method": 1}]}})", R"({"replies": {"A.b": [{"method": "x", "arg": 2}]}})"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(DesktopHostBridge::FromText(text, "p.json", error), nullptr);
        EXPECT_NE(error.find("replies must map"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace quendra
