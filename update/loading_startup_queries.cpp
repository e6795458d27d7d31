// The start-up queries: the login-server list, then the update information, then the
// application-version check. Every answer arrives through `nwk` on the main thread.
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/host_bridge.h"
#include "engine/core/log.h"
#include "engine/ui/ui_label.h"
#include "framework/app_const.h"
#include "net/common_use_config.h"
#include "net/net_work_config.h"
#include "update/ci_struct.h"
#include "update/loading_startup.h"
#include "update/loading_startup_support.h"
#include "update/loading_ui.h"
#include "update/should_struct.h"
#include "update/version_compare.h"

namespace quendra {
namespace {

// Runs two queries in sequence over the one requester nwk and ends in either the forced-update box
// or the screen's OnFInish. The login-server answer fills the shared configuration, from which the
// address of the second query is then taken. For each query, nwk.accept decides whether an answer
// is good enough or the next address is tried, and the answer callback then parses the accepted
// text again to use it. Callbacks hold a Ref to the component, so an answer after its destruction
// is dropped.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty
        // string, so the result has at least one entry.
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

void OpenForceUrl(const std::string& url) {
    if (!startup_support::IsWebAddress(url)) {
        Log::Warning("forced-update address is not a web address, not opened: " + url);
        return;
    }
    Application::OpenURL(url);
}

}  // namespace

void LoadingStartup::BeginShouldNetWork() {
    if (AppConst::Url.empty()) return;
    const std::string ciType = HostBridge::Get().CallStaticString(kSDKHelperClass, "GetCIType");
    // The CIType text comes from the host and may hold characters that have a meaning in a query,
    // so it is escaped.
    const std::string query = "?Version=" + std::to_string(AppConst::Version) + "&OSType=" +
                              PlatformName(Application::platform()) + "&CIType=" + startup_support::QueryEscape(ciType);
    // A copy, so the retries keep a fixed list even if AppConst::Url changes. The test above
    // ensures it is not empty, which the modulo below relies on.
    std::vector<std::string> list = AppConst::Url;
    Log::Info(list[0] + query);
    Ref<LoadingStartup> self(this);
    // An answer that does not read is a failed try: the retry asks again instead of the start
    // waiting for ever.
    nwk.accept = [](const std::string& text) {
        std::string error;
        if (CIStruct::FromJson(text, &error)) return true;
        Log::Error("the login-server list answer is unreadable (" + error + "); asking again");
        return false;
    };
    auto onAnswer = [self](bool ok, const std::string& text) {
        if (LoadingStartup* s = self.Get()) s->OnLoginServers(ok, text);
    };
    // Each retry asks the next list entry, back to the first after the last.
    auto nextAddress = [list, query, index = size_t{0}]() mutable {
        // Entry 0 has already been asked by the first Send, so the index advances before it is
        // used: with three entries the retries ask 1, 2, 0, 1. A single entry is asked again each
        // time.
        index = (index + 1) % list.size();
        return list[index] + query;
    };
    nwk.Send(list[0] + query, std::move(onAnswer), std::move(nextAddress));
}

void LoadingStartup::OnLoginServers(bool ok, const std::string& text) {
    if (!ok) return;  // a second query while one was running; the running one still answers
    std::string error;
    // accept returns only yes or no, so the text has to be parsed once more to get at the values.
    auto ci = CIStruct::FromJson(text, &error);
    if (!ci) {
        Log::Error("the login-server list answer is unreadable (" + error + ")");
        return;
    }
    // Has to succeed before the second query is built, because it stores the server list and calls
    // SetLoginADS ahead of UpdateURI.
    if (!ApplyLoginServers(*ci)) {
        Log::Warning("the login-server list answer names no web address; the start waits");
        return;
    }
    Ref<LoadingStartup> self(this);
    // Replaces the check of the first query before the next Send; the old one would judge update
    // information as a login-server list.
    nwk.accept = [](const std::string& text) {
        std::string error;
        auto should = ShouldStruct::FromJson(text, &error);
        if (!should) {
            Log::Error("the update-information answer is unreadable (" + error + "); asking again");
            return false;
        }
        // Without an address no update could run and the scripts would never start.
        if (should->android_url.empty()) {
            Log::Error("the update-information answer names no update address; asking again");
            return false;
        }
        return true;
    };
    nwk.Send(
        CommonUseConfig::UpdateURI(),
        [self](bool answered, const std::string& body) {
            if (LoadingStartup* s = self.Get()) s->OnUpdateInfo(answered, body);
        },
        [] {
            // Unlike the first query, whose list was copied in advance, each retry here calls
            // SetLoginADS again and then asks for the address anew.
            NetWorkConfig::SetLoginADS();
            return CommonUseConfig::UpdateURI();
        });
}

bool LoadingStartup::ApplyLoginServers(const CIStruct& ci) {
    // Tested before anything is written, so a refused answer leaves the configuration as it was.
    if (ci.url.empty()) return false;
    CommonUseConfig::WebUrls = SplitCommas(ci.url);
    NetWorkConfig::SetLoginADS();
    CommonUseConfig::serverId = ci.server;
    // Only the value 1 hides the loading display; any other number leaves it visible for
    // FinishQueries.
    CommonUseConfig::HideLoadingIOS = ci.isExamine == 1;
    CommonUseConfig::everyParam = ci.everyParam;
    return true;
}

void LoadingStartup::OnUpdateInfo(bool ok, const std::string& text) {
    if (!ok) return;
    std::string error;
    auto should = ShouldStruct::FromJson(text, &error);
    if (!should) {
        Log::Error("the update-information answer is unreadable (" + error + ")");
        return;
    }
    // Stored ahead of the version check, so the address and notice are also set when the
    // forced-update box takes over.
    CommonUseConfig::updateUrl = should->android_url;
    AppConst::GameNotice = should->notice;
    Log::Info("updateUrl: " + should->android_url);
    // Once the box is up, OnFInish is not called from here and the start goes no further.
    if (CheckForcedUpdate(*should)) return;
    FinishQueries();
}

bool LoadingStartup::CheckForcedUpdate(const ShouldStruct& should) {
    const std::string local = HostBridge::Get().CallStaticString(kSDKHelperClass, "GetVersion");
    if (!NeedsForcedUpdate(local, should.android_version, should.android_isForce)) return false;
    Log::Info("application " + local + " must be updated to " + should.android_version);
    // The click comes long after OnUpdateInfo has returned and its parsed answer is gone, so the
    // lambda needs its own copy of the address.
    std::string url = should.android_forceURl;
    CreateLoadUIForce([url] { OpenForceUrl(url); });
    return true;
}

void LoadingStartup::FinishQueries() {
    LoadingUI* ui = Screen();
    if (!ui) return;
    ui->MyType = LoadingType::Wait;
    if (!CommonUseConfig::HideLoadingIOS) {
        LoadingUI::ShowLoading();
        startup_support::SetShown(ui->TitleLabel, true);
        startup_support::SetShown(ui->TipLable, true);
        startup_support::SetShown(ui->Tips, false);
    }
    // Calls a copy, so the callback may clear or replace OnFInish, or destroy the screen, without
    // destroying the function that is running.
    if (auto finish = ui->OnFInish) finish(LoadingUI::Instance());
}

}  // namespace quendra
