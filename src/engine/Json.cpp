/*
 * Turns JSON text into a tree of values and answers lookups on that tree. parse makes a Parser for
 * one call, and its document method starts the descent: parseValue looks at one character and
 * hands over to the method for that kind, and objects and arrays call it again for what they hold.
 * They share the position at_, which moves forward only, and fill the Value they are given. The
 * first false travels straight back up and document drops the half-built tree, so a caller gets a
 * whole tree or nothing.
 */
#include "engine/Json.h"

#include <charconv>
#include <cmath>

namespace engine::json {

const Value* Value::find(std::string_view key) const {
    // Members are searched in text order, so the first of a repeated key wins: {"a":1,"a":2} gives
    // 1 for "a". The pointer leads into this Value and is good while the Value lives and its
    // member list is left unchanged. Anything but an object has no members and falls through to
    // nullptr.
    for (const auto& [name, value] : members_)
        if (name == key) return &value;
    return nullptr;
}

double Value::number(std::string_view key, double otherwise) const {
    const Value* member = find(key);
    return member ? member->asNumber(otherwise) : otherwise;
}

std::string Value::string(std::string_view key) const {
    const Value* member = find(key);
    return member ? member->asString() : std::string();
}

bool Value::boolean(std::string_view key, bool otherwise) const {
    const Value* member = find(key);
    return member ? member->asBool(otherwise) : otherwise;
}

// Recursive descent over the grammar of RFC 8259; every function returns false on the first fault.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<Value> document() {
        Value value;
        skipSpace();
        if (!parseValue(value, 0)) return std::nullopt;
        skipSpace();
        // Text left after the value is a fault. This is what turns away "1 2" and also "012",
        // since parseNumber stops after a leading zero.
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    static constexpr int kMaxDepth = 64;

    bool more() const { return at_ < text_.size(); }
    // The NUL returned at the end matches no character the grammar looks for, so callers can test
    // peek() without asking more() first.
    char peek() const { return more() ? text_[at_] : '\0'; }

    void skipSpace() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
    }

    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool parseValue(Value& out, int depth) {
        // The outermost value has depth 0, so values at depths 0 to 63 are read and one at depth
        // 64 is refused: 64 nested arrays pass if the innermost is empty, but not if it holds a
        // number.
        if (depth >= kMaxDepth) return false;
        switch (peek()) {
            case '{': return parseObject(out, depth);
            case '[': return parseArray(out, depth);
            case '"': out.kind_ = Value::Kind::String; return parseString(out.text_);
            case 't': out.kind_ = Value::Kind::Bool; out.boolean_ = true; return literal("true");
            // boolean_ is left alone because a fresh Value already holds false, and the null case
            // relies on the fresh kind in the same way, so `out` must be newly made.
            case 'f': out.kind_ = Value::Kind::Bool; return literal("false");
            case 'n': return literal("null");
            default: out.kind_ = Value::Kind::Number; return parseNumber(out.number_);
        }
    }

    bool parseObject(Value& out, int depth) {
        out.kind_ = Value::Kind::Object;
        ++at_;
        skipSpace();
        if (peek() == '}') return ++at_, true;
        for (;;) {
            std::string key;
            Value value;
            skipSpace();
            if (peek() != '"' || !parseString(key)) return false;
            skipSpace();
            if (peek() != ':') return false;
            ++at_;
            skipSpace();
            if (!parseValue(value, depth + 1)) return false;
            out.members_.emplace_back(std::move(key), std::move(value));
            skipSpace();
            if (peek() == '}') return ++at_, true;
            if (peek() != ',') return false;
            // After a comma the loop demands another key, so a trailing comma as in {"a":1,} is a
            // fault.
            ++at_;
        }
    }

    bool parseArray(Value& out, int depth) {
        out.kind_ = Value::Kind::Array;
        ++at_;
        skipSpace();
        if (peek() == ']') return ++at_, true;
        for (;;) {
            Value value;
            skipSpace();
            if (!parseValue(value, depth + 1)) return false;
            out.items_.push_back(std::move(value));
            skipSpace();
            if (peek() == ']') return ++at_, true;
            if (peek() != ',') return false;
            ++at_;
        }
    }

    bool hexDigits(unsigned& code) {
        if (at_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    // The limits pick the shortest form, and each byte after the first carries six bits: 0xE9
    // becomes C3 A9.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | code >> 6));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | code >> 12));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | code >> 18));
            out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // \uXXXX, a surrogate pair taken together; a lone surrogate is a fault.
    bool parseEscapedCode(std::string& out) {
        unsigned code = 0;
        if (!hexDigits(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (!literal("\\u") || !hexDigits(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits, counted from 0x10000: D83D and DE00 give 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    bool parseString(std::string& out) {
        ++at_;  // the opening quote
        while (more()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // The cast matters where char is signed: without it, UTF-8 bytes from 0x80 up would be
            // negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (!more()) return false;
            switch (text_[at_++]) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u':
                    if (!parseEscapedCode(out)) return false;
                    break;
                default: return false;
            }
        }
        return false;
    }

    bool digits() {
        const std::size_t start = at_;
        while (more() && peek() >= '0' && peek() <= '9') ++at_;
        return at_ > start;
    }

    bool parseNumber(double& out) {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        if (peek() == '0') ++at_;
        else if (!digits()) return false;
        if (peek() == '.') {
            ++at_;
            if (!digits()) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!digits()) return false;
        }
        // The grammar is checked above; from_chars reads it whatever the process's locale.
        const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, out);
        // A number too large for a double, such as 1e999, comes back from from_chars as out of
        // range and so fails the whole parse.
        return error == std::errc() && end == text_.data() + at_ && std::isfinite(out);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::optional<Value> parse(std::string_view text) { return Parser(text).document(); }

}  // namespace engine::json
