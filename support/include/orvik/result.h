// A value or an error code. The system reports failures as integer codes
// returned up to the entry; Result carries one through code that also
// produces a value, so the happy path reads straight down:
//
//     Result<Header> header = ReadHeader(reader);
//     if (!header) return header.error();
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace orvik {

struct ErrorCode {
    int32_t code;
};

// Err(10001) converts to a failed Result of any type.
inline constexpr ErrorCode Err(int32_t code) { return {code}; }

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(ErrorCode error) : error_(error.code) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // 0 when a value is held.
    int32_t error() const { return error_; }

    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    int32_t error_ = 0;
};

}  // namespace orvik
