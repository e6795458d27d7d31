// SDKInterFace: what the scripts call of the account, payment and analytics SDKs. Each host call
// goes to the host's SDK class with its strings in the order shown beside it.
#pragma once

#include <string>
#include <vector>

namespace quendra::SDK {

struct SDKInterFace {
    static void CreateSDKMgr() {}
    static int GetServerNum();
    static int GetSDKType();                 // GetNowSDKType()
    static bool IsIOS() { return false; }
    static void Login();                     // OpenLoginUI()
    static void LoginYYB(int type);          // 1: OpenLoginQQ(), else OpenLoginWeChat()
    // The verification outcome: "0" tells the scripts the account's identity and the success,
    // another integer its error text; any other text is only logged.
    static void LoginBack(const std::string& result);
    static bool CheckHasLogin();             // CheckHasLogin() answered exactly "true"
    // The back key: 1 before the scripts start, 0 while a panel is being created (the host is
    // not told), else the scripts' answer; the host hears the answer through KeyCodeResult.
    static int ClickBackwards();
    static void LogOut();                    // LogOut()

    static void CreateOzkAndroidRole(const std::string& role_id, const std::string& role_name);
    static void CreateOzkMultiRole(const std::string& roleId, const std::string& roleName, const std::string& gangName,
                                   const std::string& roleLv, const std::string& createTime,
                                   const std::string& lvUpTime);
    static void SetRole(const std::string& roleId, const std::string& roleName, const std::string& gangName,
                        const std::string& roleLv, const std::string& createTime, const std::string& lvUpTime);
    static void LoadInOzkAndroidServer(const std::string& role_id, const std::string& role_name);
    static void LoadInOzkMultiServer();      // ChooseServer()
    static void OzkAndroidRoleLevelUp() {}
    static void OzkMultiRoleLevelUp(const std::string& lvUpTime);
    static void OnExitGameBack();            // quits the application
    // Pay(account user name, the nine values); iOSItemId is not passed.
    static void PayOzkAndroid(const std::string& _roleName, const std::string& _rNum, const std::string& _gNum,
                              const std::string& _tradeId, const std::string& _tradeName,
                              const std::string& _tradeDesc, const std::string& _extendInfo,
                              const std::string& _notifyUrl, const std::string& _orderSign,
                              const std::string& iOSItemId);
    static void PayOzkMulti(const std::string& _rNum, const std::string& _tradeName, const std::string& _gNum,
                            const std::string& _tradeId, const std::string& _tradeTag, const std::string& _extendInfo);
    // The configured id; asked of the host (and kept) while it is empty.
    static std::string GetPushRegisterId();

    // The Tarno family: the configuration's everyParam stands for the script's server code where
    // the host call shows it.
    static void TarnoPay(const std::string& serverCode, const std::string& roleName, const std::string& roleLevel,
                         const std::string& remark, const std::string& productId, const std::string& payStone,
                         const std::string& payMoney, bool isGoogle);
    static void TarnoCheckOrder(const std::string& serverCode, const std::string& roleName,
                                const std::string& roleLevel);
    static void TarnoQueryProductDetail(const std::vector<std::string>& productIds);
    static void TarnoTrackEvent(const std::string& eventCode, const std::string& roleName,
                                const std::string& roleLevel, const std::string& serverCode,
                                const std::string& serverName);
    static void TarnoBindPhone(const std::string& bindstate, const std::string& serverCode);
    static void TarnoMemberCenter(const std::string& serverCode, const std::string& serverName,
                                  const std::string& roleName, const std::string& roleLevel,
                                  const std::string& vipLevel);
    static void TarnoPlatformEntuty(const std::string& serverCode, const std::string& roleLevel,
                                    const std::string& roleName, const std::string& remark,
                                    const std::string& PlatformState);
    static void TarnoLoginRole(const std::string& roleName, const std::string& roleLevel,
                               const std::string& serverCode, const std::string& serverName,
                               const std::string& vipLevel);
    static void TarnoRoleLogout() {}
    static void TarnoPromotionPay(const std::string& usdPrice) {}
    static void TarnoCustom() {}
    static void TarnoGlobalPush(const std::string& serverCode, const std::string& groupName);
    static void TarnoGuildPush(const std::string& serverCode, const std::string& roleName,
                               const std::string& roleLevel, const std::string& serverName,
                               const std::string& guildId, bool quit, bool notice);
    static void TarnoLocalPush(const std::string& title, const std::string& body, const std::string& key,
                               long long waitTime, const std::string& pushType, const std::string& localId);

    // The error table's text; empty for any other code.
    static std::string GetErrorDesc(int _errorCode);
};

}  // namespace quendra::SDK
