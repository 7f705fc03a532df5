#pragma once
// The one way every layer reports a failure: a value, or a message in words a user
// can act on with a code the caller can branch on (an errno, or a layer's own status).

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

namespace base {

/// Why something failed. `code` is the layer's own: an errno by default.
template <typename Code = int>
struct Failure {
    Code code{};
    std::string message;
};

/// A failure with `code` and `message`, in the order of every layer's own maker
/// (imaging::fail included).
template <typename Code>
Failure<Code> fail(Code code, std::string message) {
    return {code, std::move(message)};
}

/// A failure with `message` alone: its code is 0.
inline Failure<int> fail(std::string message) { return {0, std::move(message)}; }

/// A failure of the system call just made: "what: reason", coded with errno.
Failure<int> failFromErrno(const std::string& what);

namespace detail {

template <typename Code>
class ResultBase {
public:
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    /// The code of the failure; the code type's zero value on success.
    Code code() const { return code_; }
    /// The words that say why; empty on success.
    const std::string& message() const { return message_; }
    Failure<Code> failure() const { return {code_, message_}; }

protected:
    ResultBase() = default;
    explicit ResultBase(Failure<Code> failure)
        : failed_(true), code_(failure.code), message_(std::move(failure.message)) {}

private:
    bool failed_ = false;
    Code code_{};
    std::string message_;
};

}  // namespace detail

/// A value of type T, or the failure that kept it from being made.
template <typename T = void, typename Code = int>
class [[nodiscard]] Result : public detail::ResultBase<Code> {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts, as with std::optional
    Result(Failure<Code> failure) : detail::ResultBase<Code>(std::move(failure)) {}  // NOLINT

    /// The value; only on success.
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }

private:
    std::optional<T> value_;
};

/// Success, or the failure of an action that makes no value.
template <typename Code>
class [[nodiscard]] Result<void, Code> : public detail::ResultBase<Code> {
public:
    Result() = default;
    Result(Failure<Code> failure) : detail::ResultBase<Code>(std::move(failure)) {}  // NOLINT
};

using Status = Result<void>;

}  // namespace base
