// DownLoadMsg: several chunked downloads reported once per frame through their callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/shell_context.h"
#include "update/down_load_helper.h"

namespace quendra {

using DownLoadCallBack = std::function<void(float progress, float speed, const std::string& fileName)>;

enum class DownLoadState { Begin = 0, None = 1 };

struct DownLoadStruct {
    std::shared_ptr<DownLoadHelper> m_DownLoadHelper;
    DownLoadCallBack m_CallBack;
    std::int64_t downFinish = 0;
};

// A state of the shell context: its reset aborts and forgets every listed download.
class DownLoadMsg {
public:
    static DownLoadMsg& Instance() { return ShellContext::State<DownLoadMsg>(); }

    // Starts the download and lists it; the helper is returned so the caller can see a failure.
    std::shared_ptr<DownLoadHelper> AddOnceDownLoad(const std::string& url, const std::string& path,
                                                    const std::string& fileName, DownLoadCallBack callback);
    // Main thread, once per frame, by its owner.
    void Update();

    DownLoadState m_State = DownLoadState::None;
    std::vector<DownLoadStruct> m_DownLoadList;
    std::vector<size_t> m_DownLoadRemoveList;  // indices into m_DownLoadList, this frame only

    // Aborts and forgets every listed download.
    void Clear();
    // The shell context's reset.
    void Reset() {
        Clear();
        lastRealtime_ = -1;
    }

private:
    friend class ShellContext;
    DownLoadMsg() = default;
    DownLoadMsg(const DownLoadMsg&) = delete;
    DownLoadMsg& operator=(const DownLoadMsg&) = delete;
    double lastRealtime_ = -1;  // Time::realtimeSinceStartup() at the last Update of this batch
};

}  // namespace quendra
