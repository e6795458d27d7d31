// DownLoadMsg: per-frame progress of the listed downloads.
#include "update/down_load_msg.h"

#include <algorithm>

#include "engine/core/time.h"

namespace quendra {

std::shared_ptr<DownLoadHelper> DownLoadMsg::AddOnceDownLoad(const std::string& url, const std::string& path,
                                                              const std::string& fileName, DownLoadCallBack callback) {
    auto helper = std::make_shared<DownLoadHelper>();
    helper->AsyDownLoad(url, path, fileName);
    m_DownLoadList.push_back({helper, std::move(callback), 0});
    if (m_State == DownLoadState::None) lastRealtime_ = -1;
    m_State = DownLoadState::Begin;
    return helper;
}

void DownLoadMsg::Update() {
    if (m_State == DownLoadState::None) return;
    // A speed is bytes per real second: a fast-forwarded frame says nothing about the network.
    const double now = Time::realtimeSinceStartup();
    const float dt = lastRealtime_ >= 0 ? static_cast<float>(now - lastRealtime_) : Time::unscaledDeltaTime();
    lastRealtime_ = now;
    m_DownLoadRemoveList.clear();
    // By index: a callback may list another download, which lands at the end.
    for (size_t i = 0; i < m_DownLoadList.size(); ++i) {
        DownLoadHelper& helper = *m_DownLoadList[i].m_DownLoadHelper;
        // A failed download never completes; its helper tells the caller why.
        if (helper.isFailed()) {
            m_DownLoadRemoveList.push_back(i);
            continue;
        }
        const std::int64_t total = helper.totalBytes();
        const std::int64_t done = helper.downLoadedBytes();
        // No declared length (or an empty body): nothing to report, but a finished one leaves the list.
        if (total <= 0) {
            if (helper.isFinish()) m_DownLoadRemoveList.push_back(i);
            continue;
        }
        float progress = static_cast<float>(static_cast<double>(done) / static_cast<double>(total));
        if (progress >= 1) {
            // All bytes are in, but the file is usable only once it is closed and renamed.
            if (!helper.isFinish()) continue;
            m_DownLoadRemoveList.push_back(i);
            progress = 1;
        } else if (!(progress > 0)) {
            continue;
        }
        if (done != m_DownLoadList[i].downFinish) {
            float speed = dt > 0 ? static_cast<float>(done - m_DownLoadList[i].downFinish) / dt : 0.0f;
            DownLoadCallBack callback = m_DownLoadList[i].m_CallBack;
            std::string name = helper.fileName();
            m_DownLoadList[i].downFinish = done;
            if (callback) callback(progress, speed, name);
        }
    }
    // Indices only grow, so erasing from the back keeps the rest valid; a callback may have cleared all.
    for (auto it = m_DownLoadRemoveList.rbegin(); it != m_DownLoadRemoveList.rend(); ++it)
        if (*it < m_DownLoadList.size()) m_DownLoadList.erase(m_DownLoadList.begin() + static_cast<std::ptrdiff_t>(*it));
    m_DownLoadRemoveList.clear();
    if (m_DownLoadList.empty()) m_State = DownLoadState::None;
}

void DownLoadMsg::Clear() {
    m_DownLoadList.clear();
    m_DownLoadRemoveList.clear();
    m_State = DownLoadState::None;
}

}  // namespace quendra
