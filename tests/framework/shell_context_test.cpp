// The shell context: one stable state per type, all put back to their defaults by one reset.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "framework/shell_context.h"

namespace quendra {
namespace {

// What the resets below did, in order (only this file's states write here).
std::vector<std::string>& ResetLog() {
    static std::vector<std::string> log;
    return log;
}

struct Plain {
    int number = 7;
    std::string text = "default";
    std::vector<int> list{1, 2};
};

// Holds a mutex, so it cannot be assigned a fresh value: its own Reset() must be used.
struct Locked {
    std::mutex mutex;
    int value = 3;
    int resets = 0;  // not a default: kept by Reset() to show which reset ran
    void Reset() {
        std::lock_guard lock(mutex);
        value = 3;
        ++resets;
    }
};

template <char Name>
struct Ordered {
    int value = 0;
    void Reset() {
        value = 0;
        ResetLog().push_back(std::string(1, Name));
    }
};

// Its reset reaches a state nobody used before: that one registers during the reset.
struct Late {
    int value = 5;
};
struct TouchesLate {
    void Reset() { (void)ShellContext::State<Late>(); }
};

TEST(ShellContextTest, StateIsStableAndResetRestoresItsDefaults) {
    Plain& plain = ShellContext::State<Plain>();
    Locked& locked = ShellContext::State<Locked>();
    plain.number = 42;
    plain.text = "changed";
    plain.list.push_back(3);
    locked.value = 9;
    const int resetsBefore = locked.resets;

    ShellContext::Reset();

    EXPECT_EQ(&ShellContext::State<Plain>(), &plain);
    EXPECT_EQ(&ShellContext::State<Locked>(), &locked);
    EXPECT_EQ(plain.number, 7);
    EXPECT_EQ(plain.text, "default");
    EXPECT_EQ(plain.list, (std::vector<int>{1, 2}));
    EXPECT_EQ(locked.value, 3);
    EXPECT_EQ(locked.resets, resetsBefore + 1) << "the state's own Reset() was not the one used";
}

TEST(ShellContextTest, ResetRunsLastRegisteredFirst) {
    ShellContext::State<Ordered<'a'>>().value = 1;
    ShellContext::State<Ordered<'b'>>().value = 2;
    ShellContext::State<Ordered<'c'>>().value = 3;
    ResetLog().clear();
    ShellContext::Reset();
    EXPECT_EQ(ResetLog(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(ShellContext::State<Ordered<'a'>>().value, 0);
    EXPECT_EQ(ShellContext::State<Ordered<'c'>>().value, 0);
}

TEST(ShellContextTest, AStateFirstUsedDuringTheResetIsDefaultAndResetNextTime) {
    (void)ShellContext::State<TouchesLate>();
    ShellContext::Reset();  // registers Late from inside the reset
    Late& late = ShellContext::State<Late>();
    EXPECT_EQ(late.value, 5);
    late.value = 8;
    ShellContext::Reset();
    EXPECT_EQ(late.value, 5);
    EXPECT_EQ(&ShellContext::State<Late>(), &late);
}

}  // namespace
}  // namespace quendra
