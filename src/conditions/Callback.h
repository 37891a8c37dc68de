#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "conditions/Hashing.h"

namespace Quillfen::Conditions {

template <class Signature>
class Callback;

// A callable that knows its own identity, so that conditions built on "the same function" can be
// found again in the cache. Three forms:
//  - a plain function pointer (captureless lambdas become one): equal when the pointer is equal;
//  - a member function bound to an object: equal when both the object and the member are equal, even
//    for two separately made callbacks;
//  - any other callable (a capturing closure): held shared, equal only to copies of the same callback.
// A bound callback refers to its object without owning it: the object must outlive every call.
template <class R, class... Args>
class Callback<R(Args...)> {
public:
    using FunctionPointer = R (*)(Args...);

    Callback() noexcept = default;
    Callback(std::nullptr_t) noexcept {}
    Callback(FunctionPointer function) noexcept : plain_(function) {
        kind_ = function ? Kind::Plain : Kind::Empty;
    }

    template <class T, class C>
    requires(std::is_base_of_v<C, T> && !std::is_const_v<T>) Callback(T* object, R (C::*method)(Args...))
    noexcept { BindMember<C, R (C::*)(Args...)>(static_cast<C*>(object), method); }

    template <class T, class C>
    requires std::is_base_of_v<C, T> Callback(const T* object, R (C::*method)(Args...) const)
    noexcept { BindMember<const C, R (C::*)(Args...) const>(static_cast<const C*>(object), method); }

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Callback> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> && std::is_invocable_r_v<R, F&, Args...>)
        Callback(F&& function) {
        using Plain = std::remove_cvref_t<F>;
        if constexpr (std::is_convertible_v<Plain, FunctionPointer>) {
            plain_ = static_cast<FunctionPointer>(function);
            kind_ = plain_ ? Kind::Plain : Kind::Empty;
        } else {
            if constexpr (std::is_same_v<Plain, std::function<R(Args...)>>) {
                if (!function) return;
            }
            closure_ = std::make_shared<const std::function<R(Args...)>>(std::forward<F>(function));
            kind_ = Kind::Closure;
        }
    }

    explicit operator bool() const noexcept { return kind_ != Kind::Empty; }

    // How a member-bound callback is called, for callers that keep the call inline instead of the
    // callback: `thunk(object, member, args...)` does what operator() does. False for other forms.
    using Thunk = R (*)(void*, const unsigned char*, Args...);
    static constexpr std::size_t MemberSize = 2 * sizeof(void*);
    bool MemberCall(void*& object, Thunk& thunk, unsigned char (&member)[MemberSize]) const noexcept {
        if (kind_ != Kind::Member) return false;
        object = object_;
        thunk = thunk_;
        std::memcpy(member, member_, MemberSize);
        return true;
    }

    R operator()(Args... args) const {
        switch (kind_) {
            case Kind::Plain:
                return plain_(std::forward<Args>(args)...);
            case Kind::Member:
                return thunk_(object_, member_, std::forward<Args>(args)...);
            case Kind::Closure:
                return (*closure_)(std::forward<Args>(args)...);
            case Kind::Empty:
                break;
        }
        throw std::bad_function_call();
    }

    friend bool operator==(const Callback& a, const Callback& b) noexcept {
        if (a.kind_ != b.kind_) return false;
        switch (a.kind_) {
            case Kind::Plain:
                return a.plain_ == b.plain_;
            case Kind::Member:
                return a.object_ == b.object_ && a.thunk_ == b.thunk_ &&
                       std::memcmp(a.member_, b.member_, sizeof a.member_) == 0;
            case Kind::Closure:
                return a.closure_ == b.closure_;
            case Kind::Empty:
                break;
        }
        return true;
    }

    // Agrees with ==: equal callbacks hash equal.
    std::int32_t Hash() const noexcept {
        switch (kind_) {
            case Kind::Plain:
                return HashWords(plain_);
            case Kind::Member:
                return CombineHash(CombineHash(HashAddress(object_), HashWords(member_)), HashWords(thunk_));
            case Kind::Closure:
                return HashAddress(closure_.get());
            case Kind::Empty:
                break;
        }
        return 0;
    }

private:
    enum class Kind : unsigned char { Empty, Plain, Member, Closure };
    // MemberSize: room for a member function pointer (two words in the Itanium ABI, also with
    // virtual bases).

    template <class C, class M>
    void BindMember(C* object, M method) noexcept {
        static_assert(sizeof(M) <= MemberSize, "member function pointer larger than expected");
        if (!object || !method) return;
        object_ = const_cast<void*>(static_cast<const void*>(object));
        std::memcpy(member_, &method, sizeof(M));
        thunk_ = &CallMember<C, M>;
        kind_ = Kind::Member;
    }

    template <class C, class M>
    static R CallMember(void* object, const unsigned char* member, Args... args) {
        M method;
        std::memcpy(&method, member, sizeof(M));
        return (static_cast<C*>(object)->*method)(std::forward<Args>(args)...);
    }

    Kind kind_ = Kind::Empty;
    FunctionPointer plain_ = nullptr;
    void* object_ = nullptr;
    Thunk thunk_ = nullptr;
    alignas(void*) unsigned char member_[MemberSize] = {};
    std::shared_ptr<const std::function<R(Args...)>> closure_;
};

// The caller function of a simple condition and the callback of a debug condition.
using ConditionFunc = Callback<bool()>;
using DebugAction = Callback<void(std::string_view name, bool result)>;

}  // namespace Quillfen::Conditions
