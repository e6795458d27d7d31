// Bound functions: C++ callables behind Lua C closures, with argument checks, overloads and
// errors raised only once every C++ object of the call is gone.
#pragma once

#include <lua.hpp>

#include <array>
#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/lua_conv.h"

namespace quendra::lua_detail {

// A bound callable, living in a userdata that is an upvalue of its closure.
struct BoundFn {
    std::string name;
    bool isMethod = false;  // first parameter is self
    int minArgs = 0;
    int maxArgs = 0;
    virtual ~BoundFn() = default;
    // Number of results pushed, or -1 with the error message on top of the stack.
    virtual int Invoke(lua_State* L) = 0;
    // Arity and every argument's type fit (no message is built).
    virtual bool Accepts(lua_State* L, Match m) = 0;
};

// The closure of a single bound function, and of a set of overloads.
int BoundThunk(lua_State* L);
int OverloadThunk(lua_State* L);
// Pushes the message for argument `stackIndex` that failed `fault`.
void PushArgError(lua_State* L, const BoundFn& fn, int stackIndex, const Fault& fault);
void PushExceptionError(lua_State* L, const BoundFn& fn, const char* what);
// Allocates the userdata for a bound callable (with its __gc) and leaves it on the stack.
void* NewBoundUserdata(lua_State* L, size_t size);

// Returned by a callable that has pushed its one result itself.
struct Pushed {};

template <class T>
struct IsTuple : std::false_type {};
template <class... A>
struct IsTuple<std::tuple<A...>> : std::true_type {};
template <class A, class B>
struct IsTuple<std::pair<A, B>> : std::true_type {};

template <class P>
using Plain = std::remove_cvref_t<P>;

template <class P>
inline constexpr bool kTakesState = std::is_same_v<Plain<P>, lua_State*>;

template <class P>
constexpr bool IsClassParam() {
    if constexpr (kTakesState<P>)
        return false;
    else
        return requires { Conv<Plain<P>>::kClass; };
}

template <class P>
constexpr bool IsOptionalParam() {
    if constexpr (kTakesState<P>)
        return false;
    else
        return requires { Conv<Plain<P>>::kOptional; };
}

// What a parameter is held as between the check and the call.
template <class P>
auto Load(lua_State* L, int idx) {
    if constexpr (kTakesState<P>)
        return L;
    else
        return Conv<Plain<P>>::Get(L, idx);
}

template <class P, class H>
decltype(auto) Unwrap(H& held) {
    if constexpr (IsClassParam<P>())
        return *held;  // binds to T&, const T&, or copies for T
    else if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
        return (held);
    else
        return std::move(held);
}

template <class R>
void PushOne(lua_State* L, R&& r) {
    using D = Plain<R>;
    if constexpr (std::is_same_v<D, Pushed>) {
    } else if constexpr (requires { Conv<D>::kClass; }) {
        if constexpr (Conv<D>::kObject)
            PushObject(L, const_cast<D*>(&r), &InfoOf<D>());
        else if constexpr (std::is_lvalue_reference_v<R>)
            PushBorrowed(L, const_cast<D*>(&r), &InfoOf<D>(), typeid(D).name());
        else
            PushOwned<D>(L, std::move(r));
    } else {
        Conv<D>::Push(L, r);
    }
}

template <class R, class Call>
int CallAndPush(lua_State* L, Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else if constexpr (IsTuple<Plain<R>>::value) {
        auto results = call();
        return std::apply(
            [L](auto&... e) {
                (Conv<Plain<decltype(e)>>::Push(L, e), ...);
                return static_cast<int>(sizeof...(e));
            },
            results);
    } else {
        decltype(auto) r = call();
        PushOne<R>(L, static_cast<R&&>(r));
        return 1;
    }
}

template <class F, class Sig>
struct Bound;

template <class F, class R, class... P>
struct Bound<F, R(P...)> final : BoundFn {
    F fn;

    static constexpr size_t kCount = sizeof...(P);
    // Stack index of each parameter; lua_State* parameters take no slot.
    static constexpr std::array<int, kCount> kIndex = [] {
        std::array<int, kCount> a{};
        [[maybe_unused]] int next = 1;
        [[maybe_unused]] size_t i = 0;
        ((a[i++] = kTakesState<P> ? 0 : next, next += kTakesState<P> ? 0 : 1), ...);
        return a;
    }();
    static constexpr int kMax = (0 + ... + (kTakesState<P> ? 0 : 1));
    static constexpr int kMin = [] {
        constexpr bool optional[] = {IsOptionalParam<P>()..., false};
        constexpr bool state[] = {kTakesState<P>..., false};
        int required = kMax;
        for (size_t i = kCount; i-- > 0;) {
            if (state[i]) continue;
            if (!optional[i]) break;
            --required;
        }
        return required;
    }();

    explicit Bound(F f, std::string n, bool method) : fn(std::move(f)) {
        name = std::move(n);
        isMethod = method;
        minArgs = kMin;
        maxArgs = kMax;
    }

    template <size_t I>
    static bool TestAt(lua_State* L, Match m, Fault* fault) {
        using Pi = std::tuple_element_t<I, std::tuple<P...>>;
        if constexpr (kTakesState<Pi>)
            return true;
        else
            return Conv<Plain<Pi>>::Test(L, kIndex[I], m, fault);
    }

    // Index of the first parameter that fails, or -1.
    template <size_t... I>
    static int FirstFailure([[maybe_unused]] lua_State* L, [[maybe_unused]] Match m, std::index_sequence<I...>) {
        int failed = -1;
        (void)((TestAt<I>(L, m, nullptr) || (failed = static_cast<int>(I), false)) && ...);
        return failed;
    }

    template <size_t... I>
    [[gnu::noinline]] void PushFailure(lua_State* L, int which, std::index_sequence<I...>) {
        Fault fault;
        ((I == static_cast<size_t>(which) ? (void)TestAt<I>(L, Match::Lenient, &fault) : (void)0), ...);
        PushArgError(L, *this, kIndex[which], fault);
    }

    template <size_t... I>
    int CallWith(lua_State* L, std::index_sequence<I...>) {
        std::tuple<decltype(Load<P>(L, 0))...> held{Load<P>(L, kIndex[I])...};
        return CallAndPush<R>(L, [&]() -> R { return std::invoke(fn, Unwrap<P>(std::get<I>(held))...); });
    }

    bool Accepts(lua_State* L, Match m) override {
        const int n = lua_gettop(L);
        return n >= kMin && n <= kMax && FirstFailure(L, m, std::index_sequence_for<P...>{}) < 0;
    }

    int Invoke(lua_State* L) override {
        int failed = FirstFailure(L, Match::Lenient, std::index_sequence_for<P...>{});
        if (failed >= 0) {
            PushFailure(L, failed, std::index_sequence_for<P...>{});
            return -1;
        }
        try {
            return CallWith(L, std::index_sequence_for<P...>{});
        } catch (const std::exception& e) {
            PushExceptionError(L, *this, e.what());
        } catch (...) {
            PushExceptionError(L, *this, "unknown exception");
        }
        return -1;
    }
};

// Signatures of callables as plain function types; methods get `self` as their first parameter.
template <class F>
struct SigOf : SigOf<decltype(&F::operator())> {};
template <class R, class... A>
struct SigOf<R (*)(A...)> {
    using type = R(A...);
};
template <class R, class... A>
struct SigOf<R (*)(A...) noexcept> {
    using type = R(A...);
};
// Lambdas and functors: drop the closure object.
template <class C, class R, class... A>
struct SigOf<R (C::*)(A...) const> {
    using type = R(A...);
};
template <class C, class R, class... A>
struct SigOf<R (C::*)(A...) const noexcept> {
    using type = R(A...);
};
template <class C, class R, class... A>
struct SigOf<R (C::*)(A...)> {
    using type = R(A...);
};
template <class C, class R, class... A>
struct SigOf<R (C::*)(A...) noexcept> {
    using type = R(A...);
};

// A member function of T (or of a base of T) bound as a method of T.
template <class T, class M>
struct MethodSig;
template <class T, class C, class R, class... A>
struct MethodSig<T, R (C::*)(A...)> {
    using type = R(T&, A...);
};
template <class T, class C, class R, class... A>
struct MethodSig<T, R (C::*)(A...) noexcept> {
    using type = R(T&, A...);
};
template <class T, class C, class R, class... A>
struct MethodSig<T, R (C::*)(A...) const> {
    using type = R(const T&, A...);
};
template <class T, class C, class R, class... A>
struct MethodSig<T, R (C::*)(A...) const noexcept> {
    using type = R(const T&, A...);
};

template <class F>
inline constexpr bool kIsRawCFunction = std::is_convertible_v<F, lua_CFunction>;

// Leaves the userdata of a bound callable on the stack.
template <class Sig, class F>
void PushBound(lua_State* L, F f, std::string name, bool method) {
    using B = Bound<F, Sig>;
    static_assert(alignof(B) <= 8, "over-aligned callable");
    void* mem = NewBoundUserdata(L, sizeof(B));
    new (mem) B(std::move(f), std::move(name), method);
}

template <class T, class F>
void PushMethod(lua_State* L, F f, std::string name) {
    if constexpr (std::is_member_function_pointer_v<F>)
        PushBound<typename MethodSig<T, F>::type>(L, f, std::move(name), true);
    else
        PushBound<typename SigOf<F>::type>(L, std::move(f), std::move(name), true);
}

template <class F>
void PushFunction(lua_State* L, F f, std::string name) {
    PushBound<typename SigOf<F>::type>(L, std::move(f), std::move(name), false);
}

}  // namespace quendra::lua_detail
