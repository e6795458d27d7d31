// Every name scripts reach the shell by: a walk over the dotted paths in a state set up as the
// shell sets it up. A path's last segment is a member of the class before it (instance members
// included) or a field of the table before it.
#include <gtest/gtest.h>

#include <string>

#include "engine/lua/binding.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"
#include "shell/exports.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// These paths are walked one by one by EveryNameOfTheShellIsReachable, and each string has to
// match the exported spelling to the letter, since the lookup is by exact, case-sensitive name:
// LoadingUI.UpdataVaule and LoadingUI.DestoryLoadingUI are written as scripts write them. Only
// presence is checked, not a value or a signature. A path may have more than three segments:
// ActionManager.ACurve.AccelerationMoveType.None asks for None in
// ActionManager.ACurve.AccelerationMoveType. Some entries reach one thing by two routes on
// purpose, such as ActionManager.MoveTo.Create and Quendra.ActionManager.MoveTo.Create, so neither
// is a stray duplicate.
const char* const kNames[] = {
    // Constants, folders and digests.
    "Quendra.Util.DataPath", "Quendra.Util.AppContentPath", "Quendra.Util.md5file",
    "Quendra.AppConst.isHD", "Quendra.AppConst.DebugMode", "Quendra.AppConst.LuaByteMode",
    "Quendra.AppConst.LuaBundleMode", "Quendra.AppConst.UpdateMode", "Quendra.AppConst.Version",
    "Quendra.AppConst.ExampleMode", "Quendra.AppConst.TimerInterval", "Quendra.AppConst.GameFrameRate",
    "Quendra.AppConst.AppName", "Quendra.AppConst.DataName", "Quendra.AppConst.LuaTempDir",
    "Quendra.AppConst.ExtName", "Quendra.AppConst.AppPrefix", "Quendra.AppConst.FirstURL", "Quendra.AppConst.Url",
    "Quendra.AppConst.UserId", "Quendra.AppConst.SocketPort", "Quendra.AppConst.SocketAddress",
    "Quendra.AppConst.GameNotice", "Quendra.AppConst.CopyFiles", "Quendra.AppConst.FrameworkRoot",
    "Quendra.ManagerName.Lua", "Quendra.ManagerName.Game", "Quendra.ManagerName.Timer", "Quendra.ManagerName.Sound",
    "Quendra.ManagerName.Panel", "Quendra.ManagerName.Network", "Quendra.ManagerName.Resource",
    "Quendra.ManagerName.Thread", "Quendra.ManagerName.ObjectPool", "Quendra.ManagerName.MapManager",
    "Quendra.NotiConst.START_UP", "Quendra.NotiConst.DISPATCH_MESSAGE", "Quendra.NotiConst.UPDATE_MESSAGE",
    "Quendra.NotiConst.UPDATE_EXTRACT", "Quendra.NotiConst.UPDATE_DOWNLOAD", "Quendra.NotiConst.UPDATE_PROGRESS",
    "Quendra.Protocal.Connect", "Quendra.Protocal.Exception", "Quendra.Protocal.Disconnect",
    // Start-up and the framework timer.
    "Quendra.GameStart.StartGame", "Quendra.GameStart.RestGame", "Quendra.GameStart.Init",
    "Quendra.GameStart.resetIndex", "Quendra.GameStart.isChangeHD",
    "Quendra.TimerManager.StartTimer", "Quendra.TimerManager.StopTimer", "Quendra.TimerManager.AddTimerEvent",
    "Quendra.TimerManager.RemoveTimerEvent", "Quendra.TimerManager.StopTimerEvent",
    "Quendra.TimerManager.ResumeTimerEvent", "Quendra.TimerManager.Interval",
    "Quendra.TimerInfo.New", "Quendra.TimerInfo.tick", "Quendra.TimerInfo.stop", "Quendra.TimerInfo.delete",
    "Quendra.TimerInfo.target", "Quendra.TimerInfo.className",
    "Quendra.ZURidozi.act",
    // The content pipeline.
    "Quendra.GameManager.startExtract", "Quendra.GameManager.initialize", "Quendra.GameManager.gameStartStep",
    "Quendra.GameManager.updateUrl", "Quendra.GameManager.Init", "Quendra.GameManager.InitGui",
    "Quendra.GameManager.CheckExtractResource", "Quendra.GameManager.StartOnExtractResource",
    "Quendra.GameManager.CheckVersion", "Quendra.GameManager.InputVersionCode", "Quendra.GameManager.IsDownOK",
    "Quendra.GameManager.OnUpdateFailed", "Quendra.GameManager.InitLuaVirtualMachine",
    "Quendra.GameManager.OnResourceInited",
    // The loading screen and its start-up sequence.
    "Quendra.LoadingType.None", "Quendra.LoadingType.ToumingState", "Quendra.LoadingType.WaitPlayVideo",
    "Quendra.LoadingType.WaitNetWork", "Quendra.LoadingType.Wait", "Quendra.LoadingType.FristOpen",
    "Quendra.LoadingType.QuickUpdata", "Quendra.LoadingType.Check", "Quendra.LoadingType.Updata",
    "Quendra.LoadingType.Loading", "Quendra.LoadingType.LoadingOver", "Quendra.LoadingType.LoadingFinish",
    "Quendra.LoadingUI.CreateLoadUI", "Quendra.LoadingUI.CreateLoadUICancellation", "Quendra.LoadingUI.ResetVaule",
    "Quendra.LoadingUI.UpdataVaule", "Quendra.LoadingUI.SetOnInitLua", "Quendra.LoadingUI.CloseLoadingUI",
    "Quendra.LoadingUI.DestoryLoadingUI", "Quendra.LoadingUI.HideLoading", "Quendra.LoadingUI.ShowLoading",
    "Quendra.LoadingUI.Instance", "Quendra.LoadingUI.SetValue", "Quendra.LoadingUI.Reset",
    "Quendra.LoadingUI.retain", "Quendra.LoadingUI.release", "Quendra.LoadingUI.HideTipLabel",
    "Quendra.LoadingUI.LoadOnceOver", "Quendra.LoadingUI.Cancellation", "Quendra.LoadingUI.IsForce",
    "Quendra.LoadingUI.Slider", "Quendra.LoadingUI.MyType", "Quendra.LoadingUI.NextType",
    "Quendra.LoadingUI.LoadingValue", "Quendra.LoadingUI.TitleLabel", "Quendra.LoadingUI.InfoLabel",
    "Quendra.LoadingUI.StarSprite", "Quendra.LoadingUI.TipLable", "Quendra.LoadingUI.Star",
    "Quendra.LoadingUI.showValue", "Quendra.LoadingUI.resPross", "Quendra.LoadingUI.allString",
    "Quendra.LoadingUI.loadingString", "Quendra.LoadingUI.curTime", "Quendra.LoadingUI.retainCount",
    "Quendra.LoadingUI.OnFInish", "Quendra.LoadingUI.OnInitLua",
    "Quendra.LoadingUI.CreateLoadUIForce", "Quendra.LoadingUI.PlayAnimation2", "Quendra.LoadingUI.PlayAnimation3",
    "Quendra.LoadingUI.PlayAnimation4", "Quendra.LoadingUI.PlayChuxianEffect",
    "Quendra.LoadingUI.PlayXiaoshiEffect", "Quendra.LoadingUI.BeginShouldNetWork",
    "Quendra.LoadingUI.ForceUpdate", "Quendra.LoadingUI.ComBtn", "Quendra.LoadingUI.Tips",
    "Quendra.LoadingUI.tipsCanelBtn", "Quendra.LoadingUI.tipsComBtn", "Quendra.LoadingUI.toumingPanel",
    "Quendra.LoadingUI.notice", "Quendra.LoadingUI.touming", "Quendra.LoadingUI.chuxiango",
    // Resources.
    "Quendra.AutoResourceConst.isHD", "Quendra.AutoResourceConst.SaveHDSTR", "Quendra.AutoResourceConst.ABResPath",
    "Quendra.AutoResourceConst.StreamABResPath", "Quendra.AutoResourceConst.AnimationPath",
    "Quendra.AutoResourceConst.MianWriteRes", "Quendra.AutoResourceConst.PvpRes",
    "Quendra.AutoResourceConst.CheckMemory",
    "Quendra.AutoResourceManager.init", "Quendra.AutoResourceManager.LoadMainScene",
    "Quendra.AutoResourceManager.LoadPvpMapScene", "Quendra.AutoResourceManager.IsFighting",
    "Quendra.AutoResourceManager.LoadPross", "Quendra.AutoResourceManager.GetUIPrefab",
    "Quendra.AutoResourceManager.GetUIElement", "Quendra.AutoResourceManager.GetMapRes",
    "Quendra.AutoResourceManager.GetHeroTexture", "Quendra.AutoResourceManager.GetHousePrefab",
    "Quendra.AutoResourceManager.GetHouseSprite", "Quendra.AutoResourceManager.GetUITexture",
    "Quendra.AutoResourceManager.GetUIFont", "Quendra.AutoResourceManager.GetEffect",
    "Quendra.AutoResourceManager.GetAudio", "Quendra.AutoResourceManager.GetAnimator",
    "Quendra.AutoResourceManager.GetSpine", "Quendra.AutoResourceManager.GetUISpine",
    "Quendra.AutoResourceManager.GetHomeUISpine", "Quendra.AutoResourceManager.CloseUIPrefab",
    "Quendra.AutoResourceManager.CloseUIElement", "Quendra.AutoResourceManager.LoadAssetbundleAsync",
    "Quendra.AutoResourceManager.LoadUISpineAsync", "Quendra.AutoResourceManager.InFight",
    "Quendra.AutoResourceManager.ClearFight", "Quendra.AutoResourceManager.ClearScene",
    "Quendra.AutoResourceManager.ClearAllRes", "Quendra.AutoResourceManager.SignResourceCache",
    "Quendra.AutoResourceManager.UnSignResourceCache",
    "Quendra.WWWTextureHelper.Load", "Quendra.WWWTextureHelper.tex", "Quendra.WWWAtlasHelper.Load",
    "Quendra.WWWPrefabHelper.Load",
    // The Lua host.
    "Quendra.LuaManager.InitStart", "Quendra.LuaManager.DoFile", "Quendra.LuaManager.CallFunction",
    "Quendra.LuaManager.LuaGC", "Quendra.LuaManager.Close", "Quendra.LuaManager.OpenZbsDebugger",
    "Quendra.LuaManager.isStart", "Quendra.Util.CallMethod", "Quendra.Util.ClearMemory",
    "Quendra.LuaHelper.GetType", "Quendra.LuaHelper.GetPanelManager", "Quendra.LuaHelper.GetLuaManager",
    "Quendra.LuaHelper.GetResManager", "Quendra.LuaHelper.GetNetManager", "Quendra.LuaHelper.GetSoundManager",
    "Quendra.LuaHelper.Action", "Quendra.LuaHelper.VoidDelegate", "Quendra.LuaHelper.OnCallLuaFunc",
    "Quendra.LuaHelper.OnJsonCallFunc",
    // Panels and the behaviour bridge.
    "Quendra.PanelManager.Parent", "Quendra.PanelManager.GetParentTransform", "Quendra.PanelManager.OpenCnt",
    "Quendra.PanelManager.CreatePanel", "Quendra.PanelManager.CreatePanelWithPath", "Quendra.PanelManager.ClosePanel",
    "Quendra.PanelManager.GreateUiElement", "Quendra.PanelManager.Cancellation", "Quendra.PanelManager.WillResetGame",
    "Quendra.PanelManager.ReturnHomePage",
    "Quendra.LuaBehaviour.OnInit", "Quendra.LuaBehaviour.AddClick", "Quendra.LuaBehaviour.AddPress",
    "Quendra.LuaBehaviour.AddDragStart", "Quendra.LuaBehaviour.AddDragEnd", "Quendra.LuaBehaviour.RemoveClick",
    "Quendra.LuaBehaviour.ClearClick", "Quendra.LuaBehaviour.AddSliderValueChange",
    "Quendra.LuaBehaviour.RemoveSliderValueChange", "Quendra.LuaBehaviour.EventCallBack",
    "Quendra.LuaBehaviour.ClearTweenCallBack", "Quendra.LuaBehaviour.StepGuidState",
    "Quendra.EffectToOnClick.None", "Quendra.EffectToOnClick.Pass", "Quendra.EffectToOnClick.Refuse",
    "Quendra.UIAnimatorCallLua.AddAnimatorEvent", "Quendra.UIAnimatorCallLua.LuaName",
    // Script utilities.
    "Quendra.GUtil.ConvertTimeToStr", "Quendra.GUtil.GetTodayTime", "Quendra.GUtil.GetNowTime",
    "Quendra.GUtil.ConvertToWeek", "Quendra.GUtil.ConvertToday", "Quendra.GUtil.GetTimeTick",
    "Quendra.GUtil.GetSubTimeTick", "Quendra.GUtil.ConvertTime", "Quendra.GUtil.GetSubDayToTime",
    "Quendra.GUtil.CheckHD", "Quendra.GUtil.SetResourceHD", "Quendra.GUtil.GetResourceHD",
    "Quendra.GUtil.SetUIScrollViewDrag", "Quendra.GUtil.BindLuaFunction2EventDelegate", "Quendra.GUtil.NetWorkIsShow",
    "Quendra.GUtil.IsContainChinese", "Quendra.GUtil.AnalysisCDN", "Quendra.GUtil.ScreenPointToRay",
    "Quendra.GUtil.Debug", "Quendra.GUtil.VisibleWidth", "Quendra.GUtil.VisibleHeight",
    "Quendra.Util.Int", "Quendra.Util.Float", "Quendra.Util.Long", "Quendra.Util.Random", "Quendra.Util.Uid",
    "Quendra.Util.GetTime", "Quendra.Util.Child", "Quendra.Util.Peer", "Quendra.Util.md5", "Quendra.Util.ClearChild",
    "Quendra.Util.AddClick", "Quendra.Util.Log", "Quendra.Util.LogWarning", "Quendra.Util.LogError",
    "Quendra.Util.AddComponent", "Quendra.Util.LoadPrefab", "Quendra.Util.CheckEnvironment",
    "Quendra.Util.StringAppend",
    "Engine.GameObject.Instantiate", "Engine.Ray.New", "Engine.Ray.GetPoint", "Engine.UICamera.ScreenPointToRay",
    "Engine.UIScrollView.Drag", "Engine.UIScrollView.movement", "Engine.UIDragScrollView.scrollView",
    "Engine.UIScrollView.MoveRelative", "Engine.UIScrollView.ResetPosition", "Engine.UIScrollView.contentPivot",
    "Engine.UITable.GetChildList", "Engine.UITable.Reposition", "Engine.UITable.columns",
    "Engine.UITable.direction", "Engine.UITable.padding", "Engine.UITable.hideInactive",
    "Engine.UITableDirection.Down", "Engine.UIPanel.worldCorners",
    // Chat.
    "Quendra.ChatType.None", "Quendra.ChatType.Text", "Quendra.ChatType.face", "Quendra.ChatType.Pos",
    "Quendra.ChatLabelType.New", "Quendra.ChatLabelType.info", "Quendra.ChatLabelType.type",
    "Quendra.ChatLabel.InitChatLabel", "Quendra.ChatLabel.StartX", "Quendra.ChatLabel.StartY",
    "Quendra.ChatLabel.DisX", "Quendra.ChatLabel.DisY", "Quendra.ChatLabel.BottomLine",
    "Quendra.ChatScrollView.AddNewChat", "Quendra.ChatScrollView.AddHistChat", "Quendra.ChatScrollView.InitChat",
    "Quendra.ChatScrollView.ReSetChildren", "Quendra.ChatScrollView.MoveRelative",
    "Quendra.ChatScrollView.SetNoFullPivot", "Quendra.ChatScrollView.SetFullPivot",
    "Quendra.ChatScrollView.CheckSetFullPivot", "Quendra.ChatScrollView.ChildTable",
    "Quendra.ChatScrollView.MaxDis", "Quendra.ChatScrollView.onMovetoTop", "Quendra.ChatScrollView.onMovetoBottom",
    // Networking.
    "Quendra.ByteBuffer.New", "Quendra.ByteBuffer.WriteByte", "Quendra.ByteBuffer.ReadByte",
    "Quendra.ByteBuffer.WriteShort", "Quendra.ByteBuffer.ReadShort", "Quendra.ByteBuffer.WriteInt",
    "Quendra.ByteBuffer.ReadInt", "Quendra.ByteBuffer.WriteLong", "Quendra.ByteBuffer.ReadLong",
    "Quendra.ByteBuffer.WriteFloat", "Quendra.ByteBuffer.ReadFloat", "Quendra.ByteBuffer.WriteDouble",
    "Quendra.ByteBuffer.ReadDouble", "Quendra.ByteBuffer.WriteString", "Quendra.ByteBuffer.ReadString",
    "Quendra.ByteBuffer.ReadStringWithLen", "Quendra.ByteBuffer.WriteBytes", "Quendra.ByteBuffer.ReadBytes",
    "Quendra.ByteBuffer.WriteBuffer", "Quendra.ByteBuffer.WriteBufferNoLength", "Quendra.ByteBuffer.ReadBuffer",
    "Quendra.ByteBuffer.ReadAllBuffer", "Quendra.ByteBuffer.ToBytes", "Quendra.ByteBuffer.Flush",
    "Quendra.ByteBuffer.Close",
    "Quendra.SocketManager.Connect", "Quendra.SocketManager.SendMessage", "Quendra.SocketManager.IsConnect",
    "Quendra.SocketManager.Stop", "Quendra.SocketManager.OnApplicationPause",
    "Variv.Net.Client.Instance", "Variv.Net.Client.Init", "Variv.Net.Client.Connect",
    "Variv.Net.Client.SendMessage", "Variv.Net.Client._SendMessage", "Variv.Net.Client.IsConnected",
    "Variv.Net.Client.Close", "Variv.Net.Client.Destroy", "Variv.Net.Client.AddPacket",
    "Variv.Net.Client.m_ConnectCmd",
    "Quendra.NetWorkMsg.Instance", "Quendra.NetWorkMsg.act", "Quendra.NetWorkMsg.Reset",
    "Quendra.NetWorkMsg.ConnectSocket", "Quendra.NetWorkMsg.sendSocketConnectResult",
    "Quendra.HttpTemp.SendFight",
    "Quendra.NetWorkConfig.server_urls", "Quendra.NetWorkConfig.mainLines", "Quendra.NetWorkConfig.pvpLines",
    "Quendra.NetWorkConfig.serverSocket_urls", "Quendra.NetWorkConfig.serverSocket_ports",
    "Quendra.NetWorkConfig.timeOut", "Quendra.NetWorkConfig.token", "Quendra.NetWorkConfig.macAddress",
    "Quendra.NetWorkConfig.socketHeartTime", "Quendra.NetWorkConfig.SetToken", "Quendra.NetWorkConfig.SetLoginADS",
    "Quendra.NetWorkConfig.switchLine",
    "Quendra.CommonUseConfig.UID", "Quendra.CommonUseConfig.VersionCode", "Quendra.CommonUseConfig.PlatformId",
    "Quendra.CommonUseConfig.PlatformUID", "Quendra.CommonUseConfig.channelUID", "Quendra.CommonUseConfig.ChannelId",
    "Quendra.CommonUseConfig.PushRegisterId", "Quendra.CommonUseConfig.HideLoadingIOS",
    "Quendra.CommonUseConfig.updateUrl", "Quendra.CommonUseConfig.timestamp", "Quendra.CommonUseConfig.everyParam",
    "Quendra.CommonUseConfig.WebUrl", "Quendra.CommonUseConfig.WebUrls", "Quendra.CommonUseConfig.UpdateUrl",
    "Quendra.CommonUseConfig.LoginUrl", "Quendra.CommonUseConfig.serverId", "Quendra.CommonUseConfig.UpdateURI",
    "Quendra.CommonUseConfig.SERVER_ADDR",
    "Quendra.NetWorkPanelUI.Create", "Quendra.NetWorkPanelUI.AddSocketMsgId", "Quendra.NetWorkPanelUI.onShow",
    "Quendra.NetWorkPanelUI.onHide", "Quendra.NetWorkPanelUI.onSocketShow", "Quendra.NetWorkPanelUI.onSocketHide",
    "Quendra.NetWorkPanelUI.onPayShow", "Quendra.NetWorkPanelUI.onPayHide",
    "Quendra.NetWorkPanelUI.KillSocketNetWorkUI", "Quendra.NetWorkPanelUI.reset", "Quendra.NetWorkPanelUI.isShow",
    "Quendra.NetWorkPanelUI.SOCKETCONNECT", "Quendra.NetWorkPanelUI.LOGINMAIN", "Quendra.NetWorkPanelUI.KILLPLAYER",
    "Quendra.NetWorkPanelUI.m_ui", "Quendra.NetWorkPanelUI.isSocketShow", "Quendra.NetWorkPanelUI.isHttpShow",
    "Quendra.NetWorkPanelUI.isPayShow",
    "Quendra.SBCODE.ScrambleBytes", "Quendra.SBCODE.ScrambleBuffer", "Quendra.SBCODE.ScrambleFile",
    "Quendra.SBCODE.ReadFileBytes", "Quendra.SBCODE.BytesToHex", "Quendra.SBCODE.HexToBytes",
    "Quendra.SBCODE.EncryptText", "Quendra.SBCODE.DecryptText", "Quendra.SBCODE.CheckFileNameLegitimate",
    // Video playback.
    "Vedio.VedioTool.PlayVedio", "Vedio.VedioTool.PlayVedioWithName", "Vedio.VedioTool.OnApplicationPause",
    "Vedio.VedioTool.delayed", "Vedio.VedioTool.isRet",
    "Vedio.VedieEnum.PV", "Vedio.VedieEnum.DrawCard", "Vedio.VedieEnum.Prophesy", "Vedio.VedieEnum.LightEnd",
    "Vedio.VedieEnum.OpenEyes", "Vedio.VedieEnum.FirstInPvp", "Vedio.VedieEnum.FirstInSL",
    // Accounts and payment, push, the web view.
    "SDK.SDKManager.Instance", "SDK.SDKManager.singleton", "SDK.SDKManager.UserData", "SDK.SDKManager.OSType",
    "SDK.SDKManager.CIType", "SDK.SDKManager.GetVersion", "SDK.SDKManager.CheckSDKVersion",
    "SDK.SDKManager.userData", "SDK.SDKManager.loginResult", "SDK.SDKManager.LoginBack",
    "SDK.SDKManager.TarnoLoginBack", "SDK.SDKManager.LoginBackFailed", "SDK.SDKManager.LogOutBack",
    "SDK.SDKManager.onAccountInvalid", "SDK.SDKManager.CheckHasLoginBack", "SDK.SDKManager.ChangeAccount",
    "SDK.SDKManager.PaySuccess", "SDK.SDKManager.PayFailed", "SDK.SDKManager.PayError",
    "SDK.SDKManager.TarnoQueryProductDetailBack", "SDK.SDKManager.OnConfirmExitGame",
    "SDK.SDKManager.OnExitGameBack", "SDK.SDKManager.OzkMultiExitGame", "SDK.SDKManager.ClickBackwards",
    "SDK.SDKUserData.New", "SDK.SDKUserData.uid", "SDK.SDKUserData.channelUid", "SDK.SDKUserData.username",
    "SDK.SDKUserData.access_token", "SDK.SDKUserData.expire_times", "SDK.SDKUserData.refresh_token",
    "SDK.SDKUserData.nickname", "SDK.SDKUserData.platformId", "SDK.SDKUserData.channelId",
    "SDK.SDKUserData.serverAddr", "SDK.SDKUserData.pushRegisterId", "SDK.SDKUserData.timestamp",
    "SDK.SDKInterFace.CreateSDKMgr", "SDK.SDKInterFace.GetServerNum", "SDK.SDKInterFace.GetSDKType",
    "SDK.SDKInterFace.IsIOS", "SDK.SDKInterFace.Login", "SDK.SDKInterFace.LoginYYB", "SDK.SDKInterFace.LoginBack",
    "SDK.SDKInterFace.CheckHasLogin", "SDK.SDKInterFace.ClickBackwards", "SDK.SDKInterFace.LogOut",
    "SDK.SDKInterFace.CreateOzkAndroidRole", "SDK.SDKInterFace.CreateOzkMultiRole", "SDK.SDKInterFace.SetRole",
    "SDK.SDKInterFace.LoadInOzkAndroidServer", "SDK.SDKInterFace.LoadInOzkMultiServer",
    "SDK.SDKInterFace.OzkAndroidRoleLevelUp", "SDK.SDKInterFace.OzkMultiRoleLevelUp",
    "SDK.SDKInterFace.OnExitGameBack", "SDK.SDKInterFace.PayOzkAndroid", "SDK.SDKInterFace.PayOzkMulti",
    "SDK.SDKInterFace.GetPushRegisterId", "SDK.SDKInterFace.TarnoPay", "SDK.SDKInterFace.TarnoCheckOrder",
    "SDK.SDKInterFace.TarnoQueryProductDetail", "SDK.SDKInterFace.TarnoTrackEvent",
    "SDK.SDKInterFace.TarnoBindPhone", "SDK.SDKInterFace.TarnoMemberCenter", "SDK.SDKInterFace.TarnoPlatformEntuty",
    "SDK.SDKInterFace.TarnoLoginRole", "SDK.SDKInterFace.TarnoRoleLogout", "SDK.SDKInterFace.TarnoPromotionPay",
    "SDK.SDKInterFace.TarnoCustom", "SDK.SDKInterFace.TarnoGlobalPush", "SDK.SDKInterFace.TarnoGuildPush",
    "SDK.SDKInterFace.TarnoLocalPush", "SDK.SDKInterFace.GetErrorDesc", "SDK.JPushInterface.ActJPush",
    "SDK.JPushInterface.AddLocalNotification", "SDK.JPushInterface.RemoveLocalNotification",
    "SDK.JPushInterface.ClearAllNotifications", "Quendra.JPushManager.Instance", "Quendra.JPushManager.ActJPush",
    "Quendra.JPushManager.AddLocalNotification", "Quendra.JPushManager.RemoveLocalNotification",
    "Quendra.JPushManager.ClearAllNotifications", "WebView.WebViewUIManager._webView",
    "WebView.WebViewUIManager._errorMessage", "WebView.WebViewUIManager.aTop", "WebView.WebViewUIManager.aLeft",
    "WebView.WebViewUIManager.aBottom", "WebView.WebViewUIManager.aRight", "WebView.WebViewUIManager.Init",
    "WebView.WebViewUIManager.GoForward", "WebView.WebViewUIManager.GoBack",
    "WebView.WebViewUIManager.CanGoForward", "WebView.WebViewUIManager.CanGoBack",
    "WebView.WebViewUIManager.ReLoad", "Engine.WebViewComponent.url", "Engine.WebViewComponent.visible",
    "Engine.WebViewComponent.loading", "Engine.WebViewComponent.currentUrl", "Engine.WebViewComponent.CanGoBack",
    "Engine.WebViewComponent.CanGoForward", "Engine.WebViewComponent.RequestClose",
    // Sharing.
    "Quendra.ShareManager.Instance", "Quendra.ShareManager.ShareWXFriends", "Quendra.ShareManager.ShareWXMoments",
    "Quendra.ShareManager.ShareSinaWeibo", "Quendra.ShareManager.picPath",
    // Characters.
    "Quendra.SpineCtrl.SetIntervalFrame", "Quendra.SpineCtrl.GetIntervalFrame",
    "Quendra.SpineCtrl.AddSpineCollider2D", "Quendra.SpineCtrl.EnableSpineCollider2D", "Quendra.SpineCtrl.SetID",
    "Quendra.SpineCtrl.OnEnd", "Quendra.SpineCtrl.SetRandomIdle", "Quendra.SpineCtrl.Complete",
    "Quendra.SpineCtrl.Init", "Quendra.SpineCtrl.SetParent", "Quendra.SpineCtrl.SetRoot", "Quendra.SpineCtrl.SetPos",
    "Quendra.SpineCtrl.SetXY", "Quendra.SpineCtrl.SetLocalPos", "Quendra.SpineCtrl.SetRotate",
    "Quendra.SpineCtrl.SetWorldRotate", "Quendra.SpineCtrl.SetLayer", "Quendra.SpineCtrl.SetRenderOrder",
    "Quendra.SpineCtrl.SetSortLayer", "Quendra.SpineCtrl.Move", "Quendra.SpineCtrl.MoveX",
    "Quendra.SpineCtrl.SetScale", "Quendra.SpineCtrl.SetFlipX", "Quendra.SpineCtrl.SetLocalScale",
    "Quendra.SpineCtrl.PlayAnimation", "Quendra.SpineCtrl.PlayAnimationNoClear", "Quendra.SpineCtrl.Clear",
    "Quendra.SpineCtrl.Hide", "Quendra.SpineCtrl.Show", "Quendra.SpineCtrl.SetName", "Quendra.SpineCtrl.AddFollow",
    "Quendra.SpineCtrl.AddFollowObj", "Quendra.SpineCtrl.PlayFollow", "Quendra.SpineCtrl.GetActorPos",
    "Quendra.SpineCtrl.ChangeMainColor", "Quendra.SpineCtrl.PingPongColor", "Quendra.SpineCtrl.FladeColor",
    "Quendra.SpineCtrl.ResetColor", "Quendra.SpineCtrl.mID", "Quendra.SpineCtrl.mLeft",
    "Quendra.SpineRenderOrder.ResetRenderQ", "Quendra.SpineRenderOrder.Parent",
    "Quendra.EffectRenderOrder.SetRenderQ", "Quendra.EffectRenderOrder.Parent",
    "Quendra.SpineUtilTool.GetBoneWorldPos",
    // Effects.
    "Effect.EffectDelayDestroy.DestroyTime", "Quendra.BuffCtrl.Play", "Quendra.BuffCtrl.Pause",
    "Quendra.BuffCtrl.RePlay", "Quendra.BuffCtrl.Clear", "Quendra.EffectManager.PlayEffect",
    "Quendra.EffectManager.Play", "Quendra.EffectManager.BattleToolPlay", "Quendra.EffectManager.PlayMapEffect",
    "Quendra.EffectManager.PlaySpine", "Quendra.EffectManager.PlaySpineEffect", "Quendra.EffectManager.PlayLastBuff",
    "Quendra.EffectManager.ClearAll", "Quendra.EffectManager.PlayUsEffect",
    // Battle numbers and the scene switch.
    "Quendra.BattleNumManager.Awake", "Quendra.BattleNumManager.ShowHurt", "Quendra.BattleNumManager.ShowHurtUse",
    "Quendra.BattleNumManager.ShowAdd", "Quendra.BattleNumManager.FlySp", "Quendra.BattleNumManager.StopTime",
    "Quendra.BattleNumManager.ClearTime", "Quendra.BattleNumManager.DelayTime",
    "Quendra.BattleNumManager.deviationBase", "Quendra.BattleNumManager.cycleDis", "Quendra.BattleNumManager.X_fix",
    "Quendra.BattleNumManager.Y_fix", "Quendra.BattleNumManager.Z_fix", "Quendra.BattleNumManager.mInstance",
    "Quendra.SceneTools.GotoBattle", "Quendra.SceneTools.GotoMap", "Quendra.BattleCameraTools.StartShake",
    "Quendra.BattleCameraTools.StopShake", "Quendra.BattleFunc.Shake",
    // Actions and their curves.
    "ActionManager.ARunAction.RunAction", "ActionManager.ARunAction.StopAll", "ActionManager.ARunAction.IsRun",
    "ActionManager.ATo.OnUpdate", "ActionManager.ATo.Stop", "ActionManager.ATo.IsFinish",
    "ActionManager.ActionQueue.Create", "ActionManager.ActionQueue.OnUpdate", "ActionManager.ActionQueue.Stop",
    "ActionManager.Spawn.Create", "ActionManager.Spawn.OnUpdate", "ActionManager.Spawn.Stop",
    "ActionManager.ADelay.Create", "ActionManager.ADelay.OnUpdate",
    "ActionManager.ACallFunc.Create", "ActionManager.ACallFunc.OnUpdate",
    "ActionManager.ActionHelper.CreateList", "ActionManager.ActionHelper.CreateStringList",
    "ActionManager.ActionList.Add", "ActionManager.ActionList.Count", "ActionManager.ActionList.Clear",
    "ActionManager.StringList.Add", "ActionManager.StringList.Count", "ActionManager.StringList.Clear",
    "ActionManager.ACurve.OnUpdate", "ActionManager.MoveTo.Create", "ActionManager.ScaleTo.Create",
    "ActionManager.RotateTo.Create", "ActionManager.AlphaTo.Create",
    "ActionManager.ABezierMoveTo.Create", "ActionManager.ABezierMoveTo.OnUpdate",
    "ActionManager.PanelClipping.Create", "ActionManager.PanelClipping.OnUpdate",
    "ActionManager.ACurve.AccelerationMoveType.None", "ActionManager.ACurve.AccelerationMoveType.Quadratic",
    "ActionManager.ACurve.AccelerationMoveType.Cubic", "ActionManager.ACurve.AccelerationMoveType.Quartic",
    "ActionManager.ACurve.AccelerationMoveType.Quintic", "ActionManager.ACurve.AccelerationMoveType.Sinusoidal",
    "ActionManager.ACurve.AccelerationMoveType.Exponential", "ActionManager.ACurve.AccelerationMoveType.Circular",
    "ActionManager.ACurve.AccelerationMoveType.Elastic", "ActionManager.ACurve.AccelerationMoveType.Back",
    "ActionManager.ACurve.AccelerationMoveType.Bounce", "Quendra.ActionManager.MoveTo.Create",
    // Path finding, range search and hit tests.
    "Quendra.Vector2i.New", "Quendra.Vector2i.x", "Quendra.Vector2i.z",
    "Quendra.Point.New", "Quendra.Point.ParentPoint", "Quendra.Point.F", "Quendra.Point.G", "Quendra.Point.H",
    "Quendra.Point.X", "Quendra.Point.Y", "Quendra.Point.CalcF",
    "Quendra.FindPathMsg.New", "Quendra.FindPathMsg.init", "Quendra.FindPathMsg.setClosePoint",
    "Quendra.FindPathMsg.setOpenPoint", "Quendra.FindPathMsg.FindPathList", "Quendra.FindPathMsg.PublicFinAroundPoint",
    "Quendra.FindPathMsg.CanReach", "Quendra.FindPathMsg.destroy",
    "FindRange.PointData.New", "FindRange.PointData.para", "FindRange.PointData.x", "FindRange.PointData.y",
    "FindRange.FindRangeStruct.New", "FindRange.FindRangeStruct.index", "FindRange.FindRangeStruct.distance",
    "FindRange.FindRangeStruct.x", "FindRange.FindRangeStruct.y", "FindRange.FindRange.Init", "FindRange.Init",
    "Quendra.FindRange.FindRange.Init",
    "Quendra.PointInRectTool.CreateList", "Quendra.PointInRectTool.PointInRect",
    // The home scene.
    "House.HouseState.None", "House.HouseState.Select", "House.HouseState.Drag",
    "House.HouseEntity.SetHouseState", "House.HouseEntity.Reset", "House.HouseEntity.ResetRole",
    "House.HouseEntity.HouseOnClick", "House.HouseEntity.AddOnClick", "House.HouseEntity.AddOnDrag",
    "House.HouseEntity.State", "House.HouseEntity.DragState",
    "House.HouseEntity.HouseDragState.HouseDragEnd", "House.HouseEntity.HouseDragState.HouseDragStart",
    "Quendra.House.HouseEntity.AddOnClick",
    "DoubleScale.DoubleScaleTool.init", "DoubleScale.DoubleScaleTool.useMouse",
    "DoubleScale.DoubleScaleTool.scaleFactor", "Quendra.DoubleScale.DoubleScaleTool.init",
    // The sensitive-word filter.
    "Quendra.ShieldTextTool.AddShieldText", "Quendra.ShieldTextTool.IsHasShield",
    "Quendra.ShieldTextTool.IsHasShieldAndChange", "Quendra.ShieldTextTool.isillegal",
    "Quendra.ShieldTextTool.regChina",
    // Pointer injection (the script tool's hands) and the wheel axis.
    "Engine.PointerInput.GetAxis", "Engine.PointerInput.PressPointer", "Engine.PointerInput.MovePointer",
    "Engine.PointerInput.ReleasePointer", "Engine.PointerInput.Scroll", "Engine.PointerInput.TouchDown",
    "Engine.PointerInput.TouchMove", "Engine.PointerInput.TouchUp",
    "Engine.KeyboardInput.TypeText", "Engine.KeyboardInput.PressKey", "Engine.KeyboardInput.ReleaseKey",
    "Engine.DebugGui.ItemPoint",
    "Engine.Camera.orthographicSize", "Engine.Camera.cullingMask", "Engine.Camera.ScreenToWorldPoint",
    "Engine.Camera.WorldToScreenPoint",
    // Gray-out and background blur.
    "Quendra.GrayUIController.Gray", "Quendra.GrayUIController.mGray", "Quendra.GrayUIController.targetGray",
    "Quendra.GrayUIController.GetGrayController", "Quendra.GrayUIController.SetGray",
    "Quendra.GrayUIController.ChangeObjectsToGray", "Quendra.GrayUIController.ChangeUITextureToGary",
    "Quendra.GrayUIController.mShaderTable", "Quendra.GrayUIController.mGrayAtlasDic",
    "Quendra.GrayUIController.mNormalAtasDic", "Quendra.GrayUIController.Index",
    "Quendra.UICameraPanelContorl.Instance", "Quendra.UICameraPanelContorl.AddBlur",
    "Quendra.UICameraPanelContorl.RemoveBlur", "Quendra.UICameraPanelContorl.isHasBlur",
    "CameraTool.PanelBlur.isHasSuccess", "Quendra.CameraTool.PanelBlur.isHasSuccess",
    "Quendra.CameraBlur.ShaderName", "Quendra.CameraBlur.DownSampleNum", "Quendra.CameraBlur.BlurSpreadSize",
    "Quendra.CameraBlur.BlurIterations", "Quendra.CameraBlur.ChangeValue", "Quendra.CameraBlur.ChangeValue2",
    "Quendra.CameraBlur.ChangeValue3",
    // Layout adaptation.
    "Quendra.UIAdptive.AdaptiveUI", "Quendra.UIAdptive.names", "Quendra.UIBindWidth.Bind",
    "Quendra.UIBindWidth.position", "Quendra.UIBindWidth.lastBind", "Quendra.UIBindWidth.lastPosition",
    "Quendra.UIBindWidth.Width", "Quendra.UIBindWidth.Height", "Quendra.UIBindWidth.ChangeBind",
    "Quendra.UIBindWidth.ChangePos", "Quendra.UIBindWidth.PostionEnum.LeftOn", "Quendra.UIBindWidth.PostionEnum.Other",
    "Quendra.SelfAdaptionHeight.Init", "Quendra.SelfAdaptionHeight.CalculateHeight", "Quendra.SelfAdaptionHeight.Bg",
    "Quendra.ReSetUILabel.SetUILabel", "Quendra.SpriteStreth.init", "Quendra.SpriteStreth.StrethSprite",
    "Quendra.SpriteStreth.UpSprite", "Quendra.SpriteStreth.MidSprite", "Quendra.SpriteStreth.DownSprite",
    "Quendra.SpriteStreth.StrenthUp", "Quendra.SpriteStreth.TopFix", "Quendra.SpriteStreth.lenFix",
    "Quendra.RealTime.time", "Quendra.RealTime.deltaTime",
    "Quendra.SlidingTable.minDis", "Quendra.SlidingTable.maxDis", "Quendra.SlidingTable.moveTime",
    "Quendra.SlidingTable.director", "Quendra.SlidingTable.onSlidingEnd", "Quendra.SlidingTable.ResetSliding",
    "Quendra.SlidingTable.SlidingClick",
    "Engine.UIScrollView.Movement.Custom", "Engine.UIScrollView.Movement.Horizontal",
    "Engine.UICenterOnChild.onFinished", "Engine.UICenterOnChild.Recenter",
    "Quendra.FRScrollView.ChildTable", "Quendra.FRScrollView.MaxDis", "Quendra.FRScrollView.preChildCount",
    "Quendra.FRScrollView.onMovetoTop", "Quendra.FRScrollView.onMovetoBottom", "Quendra.FRScrollView.MoveRelative",
    "Quendra.FRScrollView.InitChat", "Quendra.FRScrollView.AddNewChat", "Quendra.FRScrollView.AddHistChat",
    "Quendra.FRScrollView.ReSetChildren", "Quendra.FRScrollView.SetNoFullPivot", "Quendra.FRScrollView.SetFullPivot",
    "Quendra.RankScrollView.ChildTable", "Quendra.RankScrollView.MaxDis", "Quendra.RankScrollView.list",
    "Quendra.RankScrollView.onMovetoTop", "Quendra.RankScrollView.onMovetoBottom",
    "Quendra.RankScrollView.onMovetoUpdate", "Quendra.RankScrollView.lastName", "Quendra.RankScrollView.ResetList",
    "Quendra.RankScrollView.MoveRelative", "Quendra.RankScrollView.AddNewItem", "Quendra.RankScrollView.AddHistItem",
    "Quendra.RankScrollView.ReSetChildren", "Engine.UITable.repositionNow",
    "Engine.UIGrid.cellWidth", "Engine.UIGrid.cellHeight", "Engine.UIGrid.Reposition",
    "Quendra.ScrollViewRoller.State", "Quendra.ScrollViewRoller.RoundRate", "Quendra.ScrollViewRoller.AnglesRate",
    "Quendra.ScrollViewRoller.LastRoundRate", "Quendra.ScrollViewRound.State", "Quendra.ScrollViewRound.RoundRate",
    "Quendra.ScrollViewRollerItem.init", "Quendra.ScrollViewRollerItem.ChangeDepth",
    "Quendra.ScrollViewRollerItem.subX", "Quendra.ScrollViewRollerItem.subY", "Quendra.RollerItemInstance.init",
    "Quendra.RollerItemInstance.mState", "Quendra.ScrollViewRollerEnum.Left", "Quendra.ScrollViewRollerEnum.Bottom",
    "Quendra.ScrollViewRoundEnum.Up", "Quendra.RollerItemState.None", "Quendra.RollerItemState.HouseDragEnd",
    "Quendra.RollerItemState.HouseDragStart",
    // The visible UI size.
    "Engine.UIRoot.visibleWidth", "Engine.UIRoot.visibleHeight", "Engine.UIRoot.ManualWidth",
    "Engine.UIRoot.ManualHeight",
    // Music and sound effects.
    "Quendra.MusicMsg.Instance", "Quendra.MusicMsg.PlayerLoadingAudioEffect", "Quendra.MusicMsg.PlayerAudioEffect",
    "Quendra.MusicMsg.Active", "Quendra.MusicMsg.SetVolume",
    "Quendra.SoundMsg.Instance", "Quendra.SoundMsg.PlayeButtonAudioEffect", "Quendra.SoundMsg.PlayAudioEffect",
    "Quendra.SoundMsg.PlayHeroAudioEffect", "Quendra.SoundMsg.PlayBlendAudioEffect", "Quendra.SoundMsg.Active",
    "Quendra.SoundMsg.SetVolume",
    "Quendra.EnButtonAudioType.EnButtonNone", "Quendra.EnButtonAudioType.EnButtonDian",
    "Quendra.EnButtonAudioType.EnButtonXuan",
    "Quendra.SoundManager.LoadAudioClip", "Quendra.SoundManager.CanPlayBackSound",
    "Quendra.SoundManager.CanPlaySoundEffect", "Quendra.SoundManager.PlayBacksound", "Quendra.SoundManager.Play",
    // The engine's log.
    "Engine.Debug.Log", "Engine.Debug.LogWarning", "Engine.Debug.LogError",
};

// Namespaces of their own are global tables; the Quendra paths reach the same tables.
const char* const kNamespaces[] = {"Vedio", "Variv", "Variv.Net", "ActionManager", "SDK", "WebView"};

// Gives each test its own Lua state with the shell's exports behind it, plus the lookup the name
// tests share. GoogleTest builds a new fixture object for every test, so a global or game object
// made by one script is not something another test may count on.
class ScriptNamesTest : public test::EngineTest {
protected:
    // Runs before each test and goes from the engine to the registrations, the export hook, a
    // cleared facade, the host object and last the manager. The tests use mgr->lua() with no
    // further preparation, so whatever a script needs has to be ready when this returns. InitStart
    // is left out on purpose: the last test expects Quendra.LuaManager.isStart to be false.
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base version has to be called by
        // hand. It goes first because the steps below create game objects and managers on top of
        // the engine state it prepares.
        EngineTest::SetUp();
        // Both registrations come before any object or manager is created, so the component types
        // are known by the time AddManager asks for a LuaManager.
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        // Passes the function itself, not the result of a call; the Lua host runs it to fill a
        // state with the shell's names. It has to be set before AddManager, because no later step
        // here opens the exports and the tests read names straight away. Without it the paths in
        // kNames would have nothing behind them.
        LuaManager::SetExports(&OpenAllExports);
        // The facade is reached through a static Instance(), so its content outlives a single
        // fixture. Resetting here as well as in TearDown keeps a manager left by some other test
        // in the same process from being picked up under the same name.
        AppFacade::Reset();
        // The returned object is not kept, as the tests never touch it directly. It is made after
        // the facade is cleared and before the manager is added, so the object is already in the
        // scene under this name when AddManager runs. Its name has no bearing on Lua globals: a
        // later test expects the bare global GameManager to be nil.
        GameObject::Create("GameManager");
        // The string is the manager's key in the facade and differs from the class name, so a
        // search for LuaManager as a key would not find it. The returned pointer is kept so the
        // tests need no lookup of their own.
        mgr = AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // dereference a null mgr. TearDown still runs in that case and therefore must not use mgr.
        ASSERT_NE(mgr, nullptr);
    }
    // Undoes SetUp in reverse: the facade and its managers go while the engine is still up, then
    // the engine fixture closes. With the order swapped, managers would be released after the
    // engine state they were built on had been taken down.
    void TearDown() override {
        // From here on mgr must not be used. It is not set back to null because the fixture object
        // itself is discarded right after TearDown.
        AppFacade::Reset();
        EngineTest::TearDown();
    }
    // Answers whether a script could reach the path, by asking two questions in turn. First the
    // path is split at its last dot and the front part is asked, as a class, for the last segment;
    // this also finds instance members, which have no value to read without an object. If that
    // says no, the whole path is read as a value from the globals. One yes is enough, so the
    // caller need not know whether a name belongs to a class or to a plain table.
    bool Reachable(const std::string& path) {
        // The last dot is the one that counts, because everything before it names the owner. For
        // Variv.Net.Client.Init the owner is Variv.Net.Client and the member is Init; splitting at
        // the first dot would ask Variv for a member called Net.Client.Init.
        const size_t dot = path.rfind('.');
        // The npos test has to come first. With no dot, dot + 1 wraps round to 0, and both substr
        // calls would return the whole string, asking a class for a member of its own name. For
        // Quendra.Util.md5 the dot is at index 12, so the call asks Quendra.Util for md5.
        if (dot != std::string::npos && ClassHasMember(*mgr->lua(), path.substr(0, dot), path.substr(dot + 1)))
            return true;
        // Takes the full dotted path, not just the last segment, so it covers constants held in
        // tables, such as fields of an enum. Only nil counts as missing: a field that holds false,
        // 0 or an empty string is still reachable. The reverse also holds, since Lua cannot tell a
        // field set to nil from one that was never set.
        return !mgr->lua()->GetGlobal(path).IsNil();
    }
    // Borrowed pointer, filled in by SetUp from the facade and never deleted here. It is valid
    // only until TearDown resets the facade.
    LuaManager* mgr = nullptr;
};

// Guards the names scripts depend on: a rename or a dropped export on the C++ side still compiles,
// and would otherwise show up only when a script touches the name. A new export is covered by
// adding its path to kNames; the loop takes the array's length by itself, so there is no count to
// keep in step.
TEST_F(ScriptNamesTest, EveryNameOfTheShellIsReachable) {
    // EXPECT rather than ASSERT lets the loop go on after a failure, so one run lists all the
    // missing names. The streamed text is needed because the failed expression alone would print
    // Reachable(name) without saying which path it was.
    for (const char* name : kNames) EXPECT_TRUE(Reachable(name)) << "missing: " << name;
}

// Proves that Reachable can say no. If it returned true for everything, the test above would pass
// whatever the shell exported. Each of the three paths goes wrong in a different place, and each
// must fail both the class question and the global lookup.
TEST_F(ScriptNamesTest, TheWalkTellsAMissingNameFromAPresentOne) {
    // The class exists, as kNames lists TimerManager.StartTimer, so only the last segment is
    // wrong. This would catch a class lookup that is content with finding the class.
    EXPECT_FALSE(Reachable("Quendra.TimerManager.NoSuchOperation"));
    // Here the owner itself is absent. The walk has to stop at the nil in the middle of the path
    // and report nil, rather than raise an error for indexing it or take New from somewhere else.
    EXPECT_FALSE(Reachable("Quendra.NoSuchClass.New"));
    // The enum is there, as kNames lists VedieEnum.PV, but it has no such field. An unknown enum
    // name must come out as nil, not as some default value.
    EXPECT_FALSE(Reachable("Vedio.VedieEnum.NoSuchVideo"));
}

// Pins the layout of the namespaces from both sides. The listed ones must be global tables that
// are also reachable under Quendra, as one and the same table, so that something a script adds by
// one path is seen by the other. The second half checks that the double route is not given to
// everything: framework classes stay under Quendra only, and Engine stays outside it.
TEST_F(ScriptNamesTest, OwnNamespacesAreGlobalTablesWithQuendraAliases) {
    // The list holds Variv as well as Variv.Net, so a nested namespace is checked at both levels.
    // The strings are pasted into Lua source below and must therefore be valid Lua expressions.
    for (const char* ns : kNamespaces) {
        // The same assertions run for each namespace, so a failure message would not tell which
        // one was being checked. The trace adds the name and is dropped at the end of each pass.
        SCOPED_TRACE(ns);
        // Builds a chunk that returns two values. For Variv.Net it reads: return type(Variv.Net),
        // rawequal(Variv.Net, Quendra.Variv.Net). For tables, rawequal compares identity and
        // ignores any __eq metamethod, so a copy with equal content under Quendra does not pass.
        auto r = mgr->lua()->DoString(std::string("return type(") + ns + "), rawequal(" + ns + ", Quendra." + ns + ")");
        // The result converts to false when the chunk fails, for instance when Variv is nil and
        // .Net is indexed on it, and the Lua message is then printed. ASSERT is used because r[0]
        // and r[1] mean nothing after a failure; it ends the whole test, so the remaining
        // namespaces are not tried.
        ASSERT_TRUE(r) << r.error;
        // Needed beside the identity check: if a namespace were missing in both places,
        // rawequal(nil, nil) would still be true, while type would give "nil" here.
        EXPECT_EQ(r[0].ToString(), "table");
        // False here means that both tables may exist but are separate, so an entry added to one
        // would not appear in the other.
        EXPECT_TRUE(r[1].ToBoolean());
    }
    // Framework and engine classes stay where they are.
    auto r = mgr->lua()->DoString("return GameManager, TimerManager, Quendra.Engine, type(Quendra.GameManager)");
    // Reading an undefined global gives nil without an error, so the chunk fails only if Quendra
    // itself cannot be indexed. The checks below would then have no values to look at.
    ASSERT_TRUE(r) << r.error;
    // A bare GameManager must not be a global. The game object that SetUp creates under the same
    // name lives in the scene, not in the Lua state, and does not change this.
    EXPECT_TRUE(r[0].IsNil());
    EXPECT_TRUE(r[1].IsNil());
    // The aliasing goes one way and only for chosen namespaces: Engine is a global table, yet
    // scripts cannot reach it as Quendra.Engine.
    EXPECT_TRUE(r[2].IsNil());
    // The counterpart to the nil checks: they would also pass if GameManager had never been
    // exported, so this shows that the class is there under Quendra. A class appears to scripts as
    // a table, hence the type name.
    EXPECT_EQ(r[3].ToString(), "table");
}

// Goes past the presence of names and uses a few of them as a script would: objects made with New,
// methods called with a colon, a byte array handed from one buffer to another, and a property
// chain on an engine object. The second part checks that an error inside a native method comes
// back to the caller as a failed result.
TEST_F(ScriptNamesTest, ScriptsSeeTheShellThroughItsNamespaces) {
    // The raw string keeps the Lua quotes unescaped. The script returns four values, and their
    // order fixes the indices below. The integer is written before the string, so it is the first
    // thing the second buffer reads, and that buffer is built from ToBytes alone, so the 7 really
    // travels through the byte form. The position is read through Find and not through go, which
    // shows that the write reached the engine's object and did not stay in a Lua-side copy.
    auto r = mgr->lua()->DoString(R"(
        local b = Quendra.ByteBuffer.New()
        b:WriteInt(7); b:WriteString("hé")
        local r = Quendra.ByteBuffer.New(b:ToBytes())
        local go = Engine.GameObject.New("fromLua")
        go.transform.localPosition = Engine.Vector3.New(1, 2, 3)
        return r:ReadInt(), Quendra.AppConst.AppName, Engine.GameObject.Find("fromLua").transform.localPosition.y,
               Quendra.LuaManager.isStart
    )");
    // Any error in the script, from a missing class to a bad argument, ends the test here with
    // Lua's message, before the values are indexed.
    ASSERT_TRUE(r) << r.error;
    // Value 0 is what the second buffer read back, so writing and reading have to agree on the
    // width and byte order of an integer.
    EXPECT_EQ(r[0].ToInteger(), 7);
    // Read with a dot and no object, as a constant of the class table.
    EXPECT_EQ(r[1].ToString(), "Quendra");
    // The script set the position to (1, 2, 3), so y is 2. Three different components are used so
    // that a mix-up of axes would show. Exact comparison is fine, because a small whole number has
    // an exact floating-point form.
    EXPECT_EQ(r[2].ToNumber(), 2);
    // The manager exists and runs chunks, but InitStart has not been called, so the flag is still
    // false. Calling InitStart in SetUp would change this expectation.
    EXPECT_FALSE(r[3].ToBoolean());
    // A negative string prefix fails to the script, naming the read.
    auto bad = mgr->lua()->DoString(R"(local b = Quendra.ByteBuffer.New("\255\255") return b:ReadString())");
    // The raw literal passes \255 on to Lua, where it is a decimal escape for the byte 0xFF. The
    // buffer thus holds two bytes, 0xFF 0xFF, which as a signed 16-bit number are -1 in either
    // byte order. ReadString has to refuse that length, and the refusal must arrive as a failed
    // result instead of an exception or crash in the host.
    EXPECT_FALSE(bad);
    // Looks for the method name only, so the rest of the message can be reworded freely. find
    // returns npos when the text is absent.
    EXPECT_NE(bad.error.find("ReadString"), std::string::npos);
}

}  // namespace
}  // namespace quendra
