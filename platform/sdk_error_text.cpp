// Error texts of the account and payment SDKs and of the login server.
#include "platform/sdk_error_text.h"

#include <charconv>
#include <limits>

namespace quendra::SDK {
namespace {

// Turns numeric error codes into display texts and reads integers from text strictly. The two
// functions are independent, but callers can chain them: parse a reply first, then look up its
// code. Neither throws; an unknown code gives an empty view and unreadable text gives nullopt.
struct ErrorText {
    long long code;
    std::string_view text;
};

// The order is free, since the lookup scans from the top. The first match wins, so a second entry
// for a code would never be returned.
constexpr ErrorText kTexts[] = {
    {1000, "支付失败"},
    {2001, "服务器返回数据异常/网络未连接"},
    {2002, "网络未连接"},
    {3001, "用户未登录或登陆已超时"},
    {3002, "用户未登录或登陆已超时"},
    {3003, "注销失败"},
    {6001, "用户取消注册"},
    {6002, "用户取消登陆"},
    {7004, "查单超时"},
    {7005, "UID不统一，支付失败"},
    {8001, "支付前请先调用nofiyZone方法通知区服，并确保与支付参数相符"},
    {60005, "熔断"},
    {60006, "限流"},
    {91001, "关闭登陆"},
    {500002, "密码错误"},
    {500023, "密码错误"},
    {500003, "用户名不存在"},
    {500019, "用户名不存在"},
    {500004, "密码错误次数过多"},
    {500005, "用户名过长"},
    {500006, "密码过短"},
    {500007, "用户名不合法"},
    {500008, "用户名已存在"},
    {500009, "邮箱已注册"},
    {500015, "电话号码不合法"},
    {500016, "电话已存在"},
    {500017, "验证号发送失败"},
    {500018, "添加订单失败"},
    {500020, "昵称或密码过短"},
    {500021, "昵称过长"},
    {500022, "昵称已存在"},
    {600000, "服务器请求配置错误"},
    {-1, "AppKey不存在或者已封禁"},
    {-2, "无效的登录Token(登录已过期)"},
    {-3, "无效的API签名(程序错误)"},
    {-15, "游客充值关闭"},
    {-101, "未登录"},
    {-102, "账号已封禁"},
    {-103, "积分不足"},
    {-104, "硬币不足"},
    {-105, "与验证码图片不匹配"},
    {-201, "抽奖还未开始"},
    {-202, "抽奖已结束"},
    {-203, "网站功能"},
    {-400, "请求错误(参数不合法,请求方式不正确)"},
    {-403, "拒绝访问(未登录,或用户权限不足)"},
    {-404, "请求的内容不存在"},
    {-444, "服务器维护中"},
    {-500, "服务器内部错误"},
    {-501, "服务器系统错误"},
    {-502, "服务器API错误"},
    {-503, "服务器调用太快"},
    {-621, "邮箱格式不合法"},
    {-628, "被泄露过的密码"},
    {-662, "登录的RSA过期"},
    {-10001, "JSon解析异常"},
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view LoginErrorText(long long code) {
    for (const auto& e : kTexts)
        if (e.code == code) return e.text;
    return {};
}

std::optional<int> ParseIntegerText(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    // from_chars accepts a leading minus but not a plus, so the plus is removed by hand: " +42 "
    // gives 42. The check below refuses "+-5", which would otherwise read as -5.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" parses as 12 with the
    // end short of the text and is refused here.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // 3000000000 fits long long but not int, and gives nullopt instead of a wrapped number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace quendra::SDK
