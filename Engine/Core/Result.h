#pragma once
// Result: the outcome of an I/O operation (file, JSON, settings): a value or an error text.
//
// I/O fails for reasons outside the program (a full disk, a damaged file), so failures are
// values the caller must look at, never exceptions. The error text is meant for a log line:
// it says what failed and why, and never carries a credential.
//
//   Engine::Result<std::string> text = Engine::FileIO::ReadAllText(path);
//   if (!text) Engine::Log::Warning("[Profile] " + text.Error());
//
// `Status` (= Result<void>) is the form for operations that return nothing.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace Engine {

template <class T>
class [[nodiscard]] Result {
public:
    static Result Success(T value) { return Result(std::move(value)); }
    static Result Failure(std::string error) {
        Result result;
        result._error = std::move(error);
        return result;
    }

    bool IsOk() const { return _value.has_value(); }
    explicit operator bool() const { return IsOk(); }

    const T& Value() const& {
        assert(IsOk() && "Value() of a failed Result");
        return *_value;
    }
    T& Value() & {
        assert(IsOk() && "Value() of a failed Result");
        return *_value;
    }
    T&& Value() && {
        assert(IsOk() && "Value() of a failed Result");
        return std::move(*_value);
    }
    T ValueOr(T fallback) const& { return _value ? *_value : std::move(fallback); }
    const std::string& Error() const { return _error; }  // empty on success

private:
    Result() = default;
    explicit Result(T value) : _value(std::move(value)) {}

    std::optional<T> _value;
    std::string _error;
};

template <>
class [[nodiscard]] Result<void> {
public:
    static Result Success() { return Result(true, {}); }
    static Result Failure(std::string error) { return Result(false, std::move(error)); }

    bool IsOk() const { return _ok; }
    explicit operator bool() const { return _ok; }
    const std::string& Error() const { return _error; }

private:
    Result(bool ok, std::string error) : _ok(ok), _error(std::move(error)) {}

    bool _ok;
    std::string _error;
};

using Status = Result<void>;

}  // namespace Engine
