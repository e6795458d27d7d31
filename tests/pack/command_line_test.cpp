// quendra-pack's command line: --help and the exit status of each kind of failure.
#include <gtest/gtest.h>

#include "tests/pack/pack_runner.h"

namespace quendra {
namespace {
using test::RunPack;

TEST(PackCommandLineTest, HelpGoesToStandardOutputWithEveryExitStatus) {
    // Help is accepted alone or right after a command, without that command's operands.
    const std::vector<std::string> cases[] = {{"--help"}, {"-h"}, {"update", "--help"}, {"lua", "-h"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        // Standard error is left out, so the text must arrive on standard output.
        auto r = RunPack(args, /*withErrors=*/false);
        EXPECT_EQ(r.status, 0);
        // The leading newlines tie each status to the start of its own line.
        for (const char* part : {"usage: quendra-pack package", "--deploy FILE", "--quick", "exit status:\n  0  done",
                                 "\n  1  reading or writing failed", "\n  2  a bad command line"})
            EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
    }
}

TEST(PackCommandLineTest, ExitStatusSaysWhatWentWrong) {
    test::TempDir dir;
    test::WriteTree(dir.path / "scripts", {{"Main.lua", "return 1"}});
    test::WriteTree(dir.path / "assets", {{"ui/a.txt", "a"}});
    // A file where the output folder should go: every write below it fails.
    test::WriteFile(dir / "blocker", "");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    // Status 2 covers arguments refused up front, 1 a failed write. "--help" followed by an
    // operand is refused, unlike the trailing form above. A regular file as parent folder makes
    // writing fail even for root, which permission bits would not. The last case packs the same
    // scripts successfully, so the failure with "blocker/out" comes from the output path.
    const Case cases[] = {
        {"no command", {}, 2},
        {"unknown command", {"zip"}, 2},
        {"help among other arguments", {"lua", "--help", dir / "out"}, 2},
        {"missing operand", {"lua", dir / "scripts"}, 2},
        {"source not a folder", {"bundles", dir / "none", dir / "out"}, 2},
        {"lua output cannot be written", {"lua", dir / "scripts", dir / "blocker/out"}, 1},
        {"bundles output cannot be written", {"bundles", dir / "assets", dir / "blocker/out"}, 1},
        {"lua done", {"lua", dir / "scripts", dir / "out"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = RunPack(c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
    }
}

}  // namespace
}  // namespace quendra
