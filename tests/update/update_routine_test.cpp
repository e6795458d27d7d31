// First-run extraction and the content update against quendra-devserver.
#include <set>

#include "update/pipeline_fixture.h"

namespace quendra {
namespace {

// Tests here follow one path: lay out the device's package or installed files, start the server
// with its tree, start the manager, then pump the loop until either content starts or the failure
// line is logged. Files, settings, the server's request list and the summary counters are then
// checked together, because a correct end state alone would not show needless downloads or a wrong
// order.
class UpdateRoutineTest : public test::PipelineTest {
protected:
    // A new device and servers for the next case of a table.
    void StartAfresh() {
        // The old manager and servers have to go before their folder is wiped, and SetUp needs the
        // empty folder to exist. The calls stay paired with the SetUp and TearDown that gtest
        // itself makes around the test.
        TearDown();
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directories(dir.path);
        SetUp();
    }
    // The relative path is appended as it is, so it must not start with a slash.
    std::string Data(const std::string& rel) { return Util::DataPath() + rel; }
    // Matches by substring and keeps the order of the requests. A fragment beginning with
    // "/update/" ties the match to that path, while a bare file name also matches it in other
    // folders.
    std::vector<std::string> Requested(const std::string& fragment) {
        std::vector<std::string> out;
        for (auto& r : server->Requests())
            if (r.find(fragment) != std::string::npos) out.push_back(r);
        return out;
    }
};

TEST_F(UpdateRoutineTest, ExtractionRebuildsTheDataFolderThenUpdates) {
    const std::map<std::string, std::string> dataFiles = {{"lua/a.bytes", "aaa"}, {"lua/b.bytes", "bbb"}};
    // Entry names are relative to the folder an archive unpacks into. lua/a.bytes from data_1.zip
    // ends up as data/lua/a.bytes, and ui/panel.bundle from Resources_1.zip as
    // Resources/ui/panel.bundle.
    WritePackage(36,
                 {{"data_1.zip", {{"lua/a.bytes", "aaa"}}},
                  {"data_2.zip", {{"lua/b.bytes", "bbb"}}},
                  {"Resources_1.zip", {{"ui/panel.bundle", "ppp"}}}},
                 "");
    // A file no archive contains: it disappears only if the data folder is cleared, not merely
    // overwritten.
    test::WriteFile(Data("stale/old.txt"), "from an older install");
    Serve({{"version.txt", "36"}});
    StartManager();
    std::vector<float> targets;
    gm->StartOnExtractResource(LoadingUI::Instance());
    // The wait condition doubles as a sampler. It stores the bar's target when that differs from
    // the last one stored, so the list holds the steps and not one value per loop turn.
    ASSERT_TRUE(RunUntil([&] {
        auto* ui = LoadingUI::Instance();
        if (targets.empty() || targets.back() != ui->resPross) targets.push_back(ui->resPross);
        return ContentStarted();
    }));
    EXPECT_FALSE(std::filesystem::exists(Data("stale/old.txt")));
    EXPECT_EQ(test::ReadFile(Data("data/lua/a.bytes")), "aaa");
    EXPECT_EQ(test::ReadFile(Data("Resources/ui/panel.bundle")), "ppp");
    for (auto* archive : {"data_1.zip", "data_2.zip", "Resources_1.zip"}) EXPECT_FALSE(std::filesystem::exists(Data(archive)));
    // Both flags back at 0 mean that neither extraction nor update is pending, so the next start
    // repeats neither.
    EXPECT_EQ(Settings::GetInt("ExtractResource"), 0);
    EXPECT_EQ(Settings::GetInt("UpdateResource"), 0);
    EXPECT_EQ(Settings::GetInt("AppVersion"), 36);
    // Copying the three archives: 0, 1/15, 2/15; unpacking from 0.2 up to 1.
    std::string seen;
    for (float t : targets) seen += std::to_string(t) + " ";
    SCOPED_TRACE(seen);
    // Guards the fixed indexes below.
    ASSERT_GE(targets.size(), 4u);
    // Copying takes the first 0.2 of the bar, so one of three archives is worth 0.2 / 3 = 0.0667
    // and two are worth 0.1333. The tolerance absorbs float rounding.
    EXPECT_NEAR(targets[1], 0.0667f, 1e-3);
    EXPECT_NEAR(targets[2], 0.1333f, 1e-3);
    // Finds where unpacking begins. From there the values may not fall until the first 1.0; what
    // the update stage shows after that is left unchecked.
    auto first = std::find_if(targets.begin(), targets.end(), [](float t) { return t >= 0.2f; });
    ASSERT_NE(first, targets.end());
    EXPECT_TRUE(std::is_sorted(first, std::find(first, targets.end(), 1.0f)));
    EXPECT_EQ(GameManager::summary().extractedArchives, 3);
    (void)dataFiles;
}

// A package the extraction cannot finish: reported, and nothing says the extraction was done, so
// the next start extracts again.
TEST_F(UpdateRoutineTest, UnfinishedExtractionRecordsNothingAsDone) {
    // The package is built whole and then spoiled in one place, so each case fails for a single
    // reason.
    struct Case {
        const char* name;
        const char* removed;  // a packaged file taken away ("" none)
        const char* emptied;  // a packaged archive replaced by 0 bytes ("" none)
        const char* line;
    };
    const Case cases[] = {
        {"no loader.txt", "loader.txt", "", "cannot copy the packaged file "},
        {"an archive named in zip.txt is missing", "data_1.zip", "", "cannot copy the packaged file "},
        {"an empty archive", "", "data_1.zip", "the archive is empty (0 bytes), not a ZIP archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        WritePackage(36, {{"data_1.zip", {{"lua/a.bytes", "aaa"}}}}, "");
        const std::string assets = dir / "app/assets/";
        // An empty string marks "nothing to do", so testing its first character is enough. Both
        // changes come before StartManager, so the extraction meets the spoiled package.
        if (*c.removed) std::filesystem::remove(assets + c.removed);
        if (*c.emptied) test::WriteFile(assets + c.emptied, "");
        Serve({{"version.txt", "36"}});
        StartManager();
        LogCapture log;
        gm->StartOnExtractResource(LoadingUI::Instance());
        // The wait ends on this line because it is logged once the failure has reached the loading
        // screen; the checks below then see a settled state.
        ASSERT_TRUE(RunUntil([&] { return log.Contains("update failed: the loading screen offers retry and quit"); }));
        EXPECT_TRUE(log.ContainsPart(c.line));
        EXPECT_FALSE(ContentStarted());
        // The flag still at 1 is what makes the next start extract again.
        EXPECT_EQ(Settings::GetInt("ExtractResource"), 1);
        EXPECT_EQ(GameManager::summary().extractedArchives, 0);
        EXPECT_TRUE(Requested("version.txt").empty()) << "no update before the extraction is done";
    }
}

TEST_F(UpdateRoutineTest, QuickPackNameMatchesDespiteBlankAndCarriageReturn) {
    WriteInstalled(36, {{"data/x.txt", "old"}});
    test::WriteFile(dir / "tree/37_36/data_q.zip", "");
    WriteArchive(dir / "tree/37_36/data_q.zip", {{"x.txt", "new"}, {"y.txt", "added"}});
    // Version 36 installed and 37 published make the step name "37_36". Its line in quickList.txt
    // ends in a blank and a CR, so an untrimmed comparison would miss it and start a full update
    // instead. The archive name in quick.txt has a CR as well, which must not reach the download
    // address.
    Serve({{"version.txt", "37"}, {"quickList.txt", "36_35\n37_36 \r\n"}, {"37_36/quick.txt", "data_q.zip\r\n"}});
    StartManager();
    gm->StartOnExtractResource(LoadingUI::Instance());
    ASSERT_TRUE(RunUntil([&] { return ContentStarted(); }));
    EXPECT_TRUE(GameManager::summary().quickUpdate);
    EXPECT_EQ(test::ReadFile(Data("data/x.txt")), "new");
    EXPECT_EQ(test::ReadFile(Data("data/y.txt")), "added");
    // The archive is removed once it is unpacked, so packs do not pile up in the data folder.
    EXPECT_FALSE(std::filesystem::exists(Data("data_q.zip")));
    EXPECT_EQ(Settings::GetInt("UpdateResource"), 0);
    EXPECT_EQ(Settings::GetString("TargetQuickPath"), "37_36");
    // One archive fetched and unpacked; nothing in a quick update is checked by MD5.
    const auto& s = GameManager::summary();
    EXPECT_EQ(s.downloadedFiles, 1);
    // Bytes are counted as they travel, the size of the archive and not that of the files in it.
    EXPECT_EQ(s.downloadedBytes, static_cast<long long>(std::filesystem::file_size(dir / "tree/37_36/data_q.zip")));
    EXPECT_EQ(s.extractedArchives, 1);
    EXPECT_EQ(s.verifiedFiles, 0);
    EXPECT_EQ(s.unchangedFiles, 0);
}

TEST_F(UpdateRoutineTest, NoPackForTheStepRunsAFullUpdateComparedByMd5) {
    // Going from 36 to 38 needs the pack "38_36", but the server offers "37_36" alone, so the
    // routine must fall back to comparing file lists. files.txt is added later because it cannot
    // list itself.
    const std::map<std::string, std::string> published = {
        {"version.txt", "38"}, {"data/same.txt", "same"}, {"data/changed.txt", "v38"}, {"Resources/new one.txt", "n"}};
    WriteInstalled(36, {{"version.txt", "36"}, {"data/same.txt", "same"}, {"data/changed.txt", "v36"}});
    auto tree = published;
    // A server list with CR LF line ends: every digest carries a CR, so everything is checked by MD5.
    tree["files.txt"] = FilesTxt(published, "\r\n");
    tree["quickList.txt"] = "37_36\n";
    Serve(tree);
    StartManager();
    gm->StartOnExtractResource(LoadingUI::Instance());
    ASSERT_TRUE(RunUntil([&] { return ContentStarted(); }));
    EXPECT_TRUE(GameManager::summary().fullUpdate);
    EXPECT_EQ(test::ReadFile(Data("data/changed.txt")), "v38");
    EXPECT_EQ(test::ReadFile(Data("Resources/new one.txt")), "n");
    EXPECT_EQ(test::ReadFile(Data("version.txt")), "38");
    // The list is installed with its CRs, as it was served.
    EXPECT_EQ(test::ReadFile(Data("files.txt")), tree["files.txt"]);
    // Only what differs travels: the unchanged file is verified, never fetched.
    EXPECT_TRUE(Requested("same.txt").empty());
    // The three installed files were checked by MD5 and only same.txt matched; the missing one
    // was fetched unchecked.
    EXPECT_EQ(GameManager::summary().downloadedFiles, 3);
    // Checked by MD5: version.txt, same.txt and changed.txt. Downloaded: version.txt, changed.txt
    // and "new one.txt". Both counts are 3, but over different files.
    EXPECT_EQ(GameManager::summary().verifiedFiles, 3);
    EXPECT_EQ(GameManager::summary().unchangedFiles, 1);
    // The path travels escaped as a whole.
    EXPECT_FALSE(Requested("Resources%2fnew+one.txt").empty());
    // The installed version moves last, after every other file is in place.
    auto reqs = server->Requests();
    // version.txt is requested twice, first to learn the published version and last as a file to
    // install. This finds the first request; the checks below require that the last one overall
    // also asks for it and is a different request.
    auto versionAt = std::find_if(reqs.begin(), reqs.end(), [](auto& r) { return r.find("/update/version.txt?v=") != std::string::npos; });
    ASSERT_NE(versionAt, reqs.end());
    EXPECT_NE(reqs.back().find("/update/version.txt?v="), std::string::npos) << "the new version.txt comes last";
    EXPECT_NE(versionAt, reqs.end() - 1) << "the version check comes first";
}

TEST_F(UpdateRoutineTest, RestartDuringAQuickUpdateGoesStraightToThePackList) {
    WriteInstalled(36, {});
    // The state a killed quick update leaves behind: an update is pending, its kind is quick (1,
    // where a full update has 0), and the pack's folder is recorded.
    Settings::SetInt("UpdateResource", 1);
    Settings::SetInt("UpdateSubVersion", 1);
    Settings::SetString("TargetQuickPath", "37_36");
    WriteArchive(dir / "tree/37_36/data_q.zip", {{"x.txt", "new"}});
    Serve({{"version.txt", "37"}, {"quickList.txt", "37_36\n"}, {"37_36/quick.txt", "data_q.zip\n"}});
    StartManager();
    gm->StartOnExtractResource(LoadingUI::Instance());
    ASSERT_TRUE(RunUntil([&] { return ContentStarted(); }));
    // The version check is skipped because the stored pack already says where to go. The pack list
    // is still fetched.
    EXPECT_TRUE(Requested("/update/version.txt").empty());
    EXPECT_FALSE(Requested("/update/quickList.txt").empty());
    EXPECT_EQ(test::ReadFile(Data("data/x.txt")), "new");
}

TEST_F(UpdateRoutineTest, FailuresReportAndAllowARetry) {
    // Routes replace the server's answer for one path with a status or a body, leaving the rest of
    // the tree as served.
    struct Case {
        const char* name;
        nlohmann::json routes;
        int updateResourceAfter;
    };
    // The last column shows how far the run got. Failures before the first file download leave the
    // flag at 0, so a restart begins from the version check; once files are being fetched it is 1
    // and stays so, marking a half-done update.
    const Case cases[] = {
        {"version fetch fails", {{"/update/version.txt", {{"status", 500}}}}, 0},
        {"version.txt is not a number", {{"/update/version.txt", {{"body", "<html>37</html>"}}}}, 0},
        {"the file list does not read", {{"/update/files.txt", {{"body", "<html>busy</html>"}}}}, 0},
        {"a file is missing", {{"/update/data/b.txt", {{"status", 404}}}}, 1},
        // Served under its listed entry, but not the listed bytes: never installed.
        {"a file with wrong bytes", {{"/update/data/b.txt", {{"body", std::string(1, '\0')}}}}, 1},
        {"no update address", nlohmann::json::object(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        const std::map<std::string, std::string> published = {{"version.txt", "37"}, {"data/b.txt", "b"}};
        WriteInstalled(36, {{"version.txt", "36"}});
        auto tree = published;
        tree["files.txt"] = FilesTxt(published);
        // An empty pack list sends these cases down the full update path, where files.txt and the
        // single files are fetched.
        tree["quickList.txt"] = "";
        Serve(tree, c.routes);
        // Cleared before StartManager, so the manager starts with no address at all.
        if (std::string(c.name) == "no update address") CommonUseConfig::updateUrl.clear();
        StartManager();
        LogCapture log;
        // Collects the texts sent to the loading screen. It registers itself on construction and
        // has to deregister on destruction, because it lives on the stack of one loop pass and the
        // controller would otherwise be left with a dangling pointer.
        struct Messages : IView {
            std::vector<std::string> texts;
            Messages() { Base::RegisterMessage(this, {NotiConst::UPDATE_MESSAGE}); }
            ~Messages() override { Controller::Instance().RemoveView(this); }
            void OnNotification(const Message& m) override {
                // The pointer form of any_cast gives null for a body of another type instead of
                // throwing, so such messages are ignored.
                if (auto* s = std::any_cast<std::string>(&m.m_body)) texts.push_back(*s);
            }
        } messages;
        gm->StartOnExtractResource(LoadingUI::Instance());
        ASSERT_TRUE(RunUntil([&] { return log.Contains("update failed: the loading screen offers retry and quit"); }));
        EXPECT_NE(std::find(messages.texts.begin(), messages.texts.end(), std::string("更新失败!>")), messages.texts.end());
        EXPECT_FALSE(ContentStarted());
        EXPECT_EQ(Settings::GetInt("UpdateResource"), c.updateResourceAfter);
        EXPECT_FALSE(std::filesystem::exists(Data("data/b.txt")));
        EXPECT_FALSE(std::filesystem::exists(Data("data/b.txt.part")));
        // The installed list still describes version 36, so the retry compares against what is
        // really on disk.
        EXPECT_EQ(test::ReadFile(Data("files.txt")), "version.txt|" + Util::md5("36") + "\n");
        EXPECT_TRUE(LoadingUI::Instance()->Tips->activeSelf());
        // The fault is cleared; the dialog's retry finishes the update.
        server.reset();
        // The replacement serves the same tree without the overriding routes.
        Serve(tree);
        gm->updateUrl = CommonUseConfig::updateUrl;  // the new server's port
        // Calls the button's handler directly, as a tap would. The same manager then runs the
        // update again without being restarted.
        UIEventListener::Get(LoadingUI::Instance()->tipsComBtn.Get())->onClick(nullptr);
        ASSERT_TRUE(RunUntil([&] { return ContentStarted(); }));
        EXPECT_EQ(test::ReadFile(Data("data/b.txt")), "b");
        EXPECT_EQ(test::ReadFile(Data("files.txt")), tree["files.txt"]);
        EXPECT_EQ(Settings::GetInt("UpdateResource"), 0);
    }
}

// A quick pack whose content archive cannot be unpacked: the archive with the list and the version
// waits for it, so the old list and version stay (the next full update would trust that list),
// and the retry installs the pack.
TEST_F(UpdateRoutineTest, QuickPackThatFailsToUnpackKeepsTheInstalledListAndVersion) {
    // Two archives make up the pack: root_q.zip holds version.txt and files.txt for the top of the
    // data folder, data_q.zip holds the content for data/. If the first were unpacked while the
    // second fails, the device would claim version 37 with old content.
    struct Case {
        const char* name;
        std::string archive;  // the bytes served as data_q.zip
    };
    const Case cases[] = {
        {"an empty archive", ""},
        {"not an archive", "<html>not found</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        WriteInstalled(36, {{"version.txt", "36"}, {"data/x.txt", "old"}});
        // Read before the run, so the later comparison is against the exact bytes that were
        // installed.
        const std::string installedList = test::ReadFile(Data("files.txt"));
        const std::string newList = FilesTxt({{"version.txt", "37"}, {"data/x.txt", "new"}});
        // Listed first, so only the ordering keeps it back.
        const std::map<std::string, std::string> tree = {
            {"version.txt", "37"}, {"quickList.txt", "37_36\n"}, {"37_36/quick.txt", "root_q.zip\ndata_q.zip\n"}};
        // Archives are written straight into the served folder, since the map given to Serve holds
        // just the text files.
        WriteArchive(dir / "tree/37_36/root_q.zip", {{"version.txt", "37"}, {"files.txt", newList}});
        test::WriteFile(dir / "tree/37_36/data_q.zip", c.archive);
        Serve(tree);
        StartManager();
        LogCapture log;
        gm->StartOnExtractResource(LoadingUI::Instance());
        ASSERT_TRUE(RunUntil([&] { return log.Contains("update failed: the loading screen offers retry and quit"); }));
        EXPECT_TRUE(log.ContainsPart("data_q.zip"));
        EXPECT_FALSE(ContentStarted());
        EXPECT_EQ(test::ReadFile(Data("version.txt")), "36");
        EXPECT_EQ(test::ReadFile(Data("files.txt")), installedList);
        // Still pending, so a restart would resume the pack instead of taking the device for
        // finished.
        EXPECT_EQ(Settings::GetInt("UpdateResource"), 1);

        server.reset();
        // The good archive replaces the broken one under the same name. After the retry the
        // content, version and list have to change together.
        WriteArchive(dir / "tree/37_36/data_q.zip", {{"x.txt", "new"}});
        Serve(tree);
        gm->updateUrl = CommonUseConfig::updateUrl;
        UIEventListener::Get(LoadingUI::Instance()->tipsComBtn.Get())->onClick(nullptr);
        ASSERT_TRUE(RunUntil([&] { return ContentStarted(); }));
        EXPECT_EQ(test::ReadFile(Data("data/x.txt")), "new");
        EXPECT_EQ(test::ReadFile(Data("version.txt")), "37");
        EXPECT_EQ(test::ReadFile(Data("files.txt")), newList);
    }
}

// A run killed after its last download, before the list was replaced: the next run has nothing to
// fetch but still installs the published list, so a later update compares against true digests.
// The published list's blank line and repeated path are dropped from the installed copy.
TEST_F(UpdateRoutineTest, ResumedUpdateWithNothingToFetchStillInstallsTheList) {
    const std::map<std::string, std::string> published = {{"version.txt", "37"}, {"data/b.txt", "b"}};
    // Writes files and a matching list for version 36. The two writes below then change the files
    // but not the list, which is how a kill between the last download and the list's replacement
    // looks.
    WriteInstalled(36, {{"version.txt", "36"}, {"data/b.txt", "old"}});
    test::WriteFile(Data("version.txt"), "37");
    test::WriteFile(Data("data/b.txt"), "b");
    Settings::SetInt("UpdateResource", 1);
    // 0 marks the pending update as a full one, so the run compares file lists.
    Settings::SetInt("UpdateSubVersion", 0);
    auto tree = published;
    // data/b.txt appears twice, first with the digest of "old" and later with the true one. If the
    // first line counted, the file on disk would look outdated and be fetched; the later line must
    // win for the download count to be 0.
    tree["files.txt"] = "data/b.txt|" + Util::md5("old") + "\n\n" + FilesTxt(published);
    Serve(tree);
    StartManager();
    gm->StartOnExtractResource(LoadingUI::Instance());
    ASSERT_TRUE(RunUntil([&] { return ContentStarted(); }));
    EXPECT_EQ(GameManager::summary().downloadedFiles, 0);
    EXPECT_EQ(test::ReadFile(Data("files.txt")), FilesTxt(published));
    EXPECT_EQ(Settings::GetInt("UpdateResource"), 0);
}

TEST_F(UpdateRoutineTest, PathsTheFileSystemRefusesFailTheUpdate) {
    // A well-formed digest lets the list pass its own checks, so the failure comes from the path.
    const std::string md5 = Util::md5("x");
    struct Case {
        const char* name;
        std::string entry;
    };
    // Common file systems limit a name to 255 bytes, so 300 characters fail when the file is
    // created. The second path is also beyond the usual limit for a whole path.
    const Case cases[] = {
        {"a 300-character component", "data/" + std::string(300, 'n') + ".txt"},
        {"a 64 KiB path", "data/" + std::string(65536, 'n')},
        {"a folder where a file must go", "data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        WriteInstalled(36, {{"version.txt", "36"}});
        Serve({{"version.txt", "37"}, {"quickList.txt", ""}, {"files.txt", c.entry + "|" + md5 + "\n"}});
        StartManager();
        LogCapture log;
        gm->StartOnExtractResource(LoadingUI::Instance());
        ASSERT_TRUE(RunUntil([&] { return log.Contains("update failed: the loading screen offers retry and quit"); }));
        EXPECT_FALSE(ContentStarted());
        // The refusal has to end as an ordinary reported failure with its dialog, not as an error
        // escaping from the routine.
        EXPECT_FALSE(log.ContainsPart("routine failed"));
    }
}

// Nothing a list names lands beside the data folder: not a climbing or absolute path, and not
// one that folds to the data folder itself (its ".part" would sit next to the folder).
TEST_F(UpdateRoutineTest, ServerListsCannotWriteOutsideTheDataFolder) {
    // Has the right form, so the path is the one reason left to refuse the entry.
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* name;
        std::string filesTxt;
    };
    // Both "." and "data/.." fold to the data folder, so a plain search for a leading "../" would
    // let them through. The check has to work on the folded path.
    const Case cases[] = {
        {"climbing and absolute paths", "../escape.txt|" + md5 + "\n/abs.txt|" + md5 + "\n"},
        {"the data folder itself", ".|" + md5 + "\n"},
        {"a path that folds to the data folder", "data/..|" + md5 + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        WriteInstalled(36, {});
        Serve({{"version.txt", "37"}, {"quickList.txt", ""}, {"files.txt", c.filesTxt}});
        StartManager();
        // Lists what lies next to the data folder. The set makes the comparison independent of
        // directory order, and settings.json is left out because the run itself may write it.
        auto beside = [&] {
            std::set<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(dir / "device"))
                if (e.path().filename() != "settings.json") names.insert(e.path().filename().string());
            return names;
        };
        // Has to be taken before the update starts; afterwards it would include whatever the
        // update had put there.
        const auto before = beside();
        LogCapture log;
        gm->StartOnExtractResource(LoadingUI::Instance());
        ASSERT_TRUE(RunUntil([&] { return log.Contains("update failed: the loading screen offers retry and quit"); }));
        EXPECT_TRUE(log.ContainsPart("files.txt names a file outside the data folder"));
        EXPECT_EQ(beside(), before);
    }
}

TEST_F(UpdateRoutineTest, QuickListCannotNameAnArchiveOutsideTheDataFolder) {
    WriteInstalled(36, {});
    test::WriteFile(dir / "tree/37_36/data_q.zip", "not fetched");
    // The step "37_36" is offered, so the routine does reach quick.txt and the bad name is the
    // first thing that can stop it.
    Serve({{"version.txt", "37"}, {"quickList.txt", "37_36\n"}, {"37_36/quick.txt", "../../escape.zip\n"}});
    StartManager();
    LogCapture log;
    gm->StartOnExtractResource(LoadingUI::Instance());
    ASSERT_TRUE(RunUntil([&] { return log.Contains("update failed: the loading screen offers retry and quit"); }));
    EXPECT_TRUE(log.ContainsPart("quick.txt names an archive outside the data folder"));
    // The name is refused before any request goes out, not after the archive has been fetched.
    EXPECT_TRUE(Requested("escape.zip").empty());
    EXPECT_FALSE(ContentStarted());
}

}  // namespace
}  // namespace quendra
