#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "plat/Value.h"

namespace plat {

// User-info keys the platform's errors use.
inline constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* kLocalizedFailureReasonKey = "NSLocalizedFailureReason";
inline constexpr const char* kLocalizedRecoverySuggestionKey = "NSLocalizedRecoverySuggestion";
inline constexpr const char* kUnderlyingErrorKey = "NSUnderlyingError";
inline constexpr const char* kFilePathErrorKey = "NSFilePath";
inline constexpr const char* kURLErrorFailingURLStringKey = "NSErrorFailingURLStringKey";

// Domains of errors that come from the platform itself.
inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

// An error as a value: a domain, a code within it, and a dictionary of
// further information. Plain value type (safe to copy across threads).
class Error {
public:
    Error() = default;  // empty domain, code 0
    Error(std::string domain, std::int64_t code, Dictionary userInfo = {});
    // An error whose localized description is `description` (none when empty).
    static Error make(std::string domain, std::int64_t code, std::string_view description);
    // An error of the POSIX domain for an errno value, described by strerror
    // and, when given, the path (under kFilePathErrorKey) and a context text
    // ("open: No such file or directory").
    static Error posix(int errnoValue, std::string_view context = {}, std::string_view path = {});

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const Dictionary& userInfo() const { return userInfo_; }

    // userInfo[kLocalizedDescriptionKey] when it is a string, otherwise
    // "The operation couldn’t be completed. (<domain> error <code>.)".
    std::string localizedDescription() const;
    // userInfo's failure reason and recovery suggestion texts, empty when absent.
    std::string localizedFailureReason() const;
    std::string localizedRecoverySuggestion() const;

    // A copy with `underlying` stored under kUnderlyingErrorKey.
    Error withUnderlyingError(const Error& underlying) const;
    std::optional<Error> underlyingError() const;
    // A copy with one more user-info entry.
    Error withUserInfoValue(std::string key, Value value) const;

    // Error Domain=<domain> Code=<code> "<localized description>" UserInfo={k=v, ...}
    std::string description() const;

    friend bool operator==(const Error& a, const Error& b) {
        return a.code_ == b.code_ && a.domain_ == b.domain_ && a.userInfo_ == b.userInfo_;
    }

private:
    std::string domain_;
    std::int64_t code_ = 0;
    Dictionary userInfo_;
};

// A value of T or the Error that kept it from being made.
//
//   Result<std::string> readName();
//   auto name = readName();
//   if (!name) return name.error();
//   use(*name);
//
// value() / operator* on an error, and error() on a value, are programming
// mistakes: value() then throws std::bad_optional_access and error() answers
// an empty Error.
template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "Result<Error> is ambiguous");
    static_assert(!std::is_reference_v<T>, "Result holds values");

public:
    Result(const T& value) : value_(value) {}
    Result(T&& value) : value_(std::move(value)) {}
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, Error> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
        Result(U&& value)
        : value_(std::in_place, std::forward<U>(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const noexcept { return value_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return value_.value(); }
    const T& value() const& { return value_.value(); }
    T&& value() && { return std::move(value_).value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    template <class U>
    T valueOr(U&& fallback) const& {
        return value_.value_or(std::forward<U>(fallback));
    }
    template <class U>
    T valueOr(U&& fallback) && {
        return std::move(value_).value_or(std::forward<U>(fallback));
    }

    // The error; an empty Error when this holds a value.
    const Error& error() const noexcept { return error_; }

private:
    // Two plain members rather than a variant: an empty Error costs little,
    // and it keeps GCC's flow analysis quiet at -O2.
    std::optional<T> value_;
    Error error_;
};

// Success or an Error, for operations that answer nothing else.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}
    static Result success() { return Result(); }

    bool ok() const noexcept { return !error_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }
    const Error& error() const noexcept {
        static const Error none;
        return error_ ? *error_ : none;
    }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace plat
