#pragma once
// JSON text read into a tree, for the few replies Trevanic reads from desktops that speak it
// (sway's IPC). Strict RFC 8259, nested at most 64 deep, so no reply can exhaust the stack.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::json {

class Value {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isObject() const { return kind_ == Kind::Object; }
    bool isArray() const { return kind_ == Kind::Array; }

    /// The member named `key` of an object, or nullptr (also for anything but an object).
    const Value* find(std::string_view key) const;
    /// The elements of an array; empty for anything else.
    const std::vector<Value>& items() const { return items_; }

    /// The value as a number, string (empty otherwise) or bool; `otherwise` when it is of another kind.
    double asNumber(double otherwise = 0) const { return kind_ == Kind::Number ? number_ : otherwise; }
    std::string asString() const { return kind_ == Kind::String ? text_ : std::string(); }
    bool asBool(bool otherwise = false) const { return kind_ == Kind::Bool ? boolean_ : otherwise; }

    /// The member `key` as a number, string (empty otherwise) or bool, `otherwise` when missing or of another kind.
    double number(std::string_view key, double otherwise) const;
    std::string string(std::string_view key) const;
    bool boolean(std::string_view key, bool otherwise) const;

private:
    friend class Parser;
    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    double number_ = 0;
    std::string text_;
    std::vector<Value> items_;                          // an array's elements
    std::vector<std::pair<std::string, Value>> members_;  // an object's members, in their order
};

/// The value `text` holds, or nothing when it is not one JSON value (whitespace around it allowed).
std::optional<Value> parse(std::string_view text);

}  // namespace engine::json
