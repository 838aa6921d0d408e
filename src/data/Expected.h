#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace data {

// A value or the reason there is none; the reason is a text fit to show the user.
template <typename T>
class Expected {
public:
    Expected(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
    static Expected failure(QString error) {
        Expected e;
        e.error_ = std::move(error);
        return e;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    const T& operator*() const { return *value_; }
    const QString& error() const { return error_; }

private:
    Expected() = default;
    std::optional<T> value_;
    QString error_;
};

}  // namespace data
