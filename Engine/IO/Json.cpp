#include "Engine/IO/Json.h"

#include <unordered_map>

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"

namespace Engine {

namespace {

void WarnNonFinite(std::string_view where) {
    Log::Warning("[Json] Non-finite number at '" + std::string(where) + "' written as 0.");
}

// Looks without changing anything, so Dump can avoid copying a tree that needs no repair. Only
// floats are tested, since a JSON integer is finite by nature.
bool HasNonFinite(const OrderedJson& value) {
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& child : value) {
            if (HasNonFinite(child)) return true;
        }
    }
    return false;
}

// The path grows as the walk goes down: the second element of "pos" inside "player" is reported as
// player.pos[1]. It starts empty, which is why the first key gets no dot before it.
void SanitizeInPlace(OrderedJson& value, const std::string& where) {
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) {
            WarnNonFinite(where);
            value = 0.0;
        }
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            SanitizeInPlace(it.value(), where.empty() ? it.key() : where + "." + it.key());
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) SanitizeInPlace(value[i], where + "[" + std::to_string(i) + "]");
    }
}

// True when the text opens more than `limit` arrays and objects at once. A scan of brackets
// outside strings, run before parsing: the parsed tree is copied and destroyed recursively, so
// a deep enough text must never become values at all.
bool NestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string and brackets after it still count as text.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[1]]" passes and "[[[" is refused at its third bracket, without
            // scanning the rest.
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket must not take the depth below zero, or later openings would
            // be undercounted. Rejecting such text is left to the parser.
            --depth;
        }
    }
    return false;
}

// Builds the tree from the parser's events as nlohmann's own builder does (a repeated key keeps
// its first place and takes the last value), with one difference: the ordered map finds a key by
// walking its members, so building an object that way costs the square of its size (minutes for
// a few megabytes of keys). Here an object's members are appended, and a repeated key is found
// through a hash index of the keys, made once the object has a few dozen of them.
class TreeBuilder {
public:
    using Members = OrderedJson::object_t;
    using Container = Members::Container;

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(OrderedJson::number_integer_t value) { return Put(value); }
    bool number_unsigned(OrderedJson::number_unsigned_t value) { return Put(value); }
    bool number_float(OrderedJson::number_float_t value, const OrderedJson::string_t&) { return Put(value); }
    bool string(OrderedJson::string_t& value) { return Put(std::move(value)); }
    bool binary(OrderedJson::binary_t& value) { return Put(OrderedJson::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(OrderedJson::object()); }
    bool start_array(std::size_t) { return Open(OrderedJson::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(OrderedJson::string_t& key) {
        Level& level = _open.back();
        Container& members = level.value->get_ref<Members&>();
        std::size_t at = members.size();
        if (members.size() < IndexFrom) {
            for (std::size_t i = 0; i < members.size(); ++i)
                if (members[i].first == key) at = i;
        } else {
            if (level.index.empty())
                for (std::size_t i = 0; i < members.size(); ++i) level.index.emplace(members[i].first, i);
            at = level.index.try_emplace(key, members.size()).first->second;
        }
        if (at == members.size()) members.emplace_back(std::move(key), nullptr);
        _member = &members[at].second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        _error = error.what();
        return false;
    }

    OrderedJson& Root() { return _root; }
    const std::string& Error() const { return _error; }

private:
    static constexpr std::size_t IndexFrom = 32;

    struct Level {
        OrderedJson* value;
        std::unordered_map<std::string, std::size_t> index;  // objects of IndexFrom keys or more
    };

    // Where the next value goes: the root, the end of the open array, or the member just keyed.
    template <class V>
    OrderedJson* Place(V&& value) {
        if (_open.empty()) {
            _root = OrderedJson(std::forward<V>(value));
            return &_root;
        }
        OrderedJson& container = *_open.back().value;
        if (container.is_array()) {
            auto& items = container.get_ref<OrderedJson::array_t&>();
            items.emplace_back(std::forward<V>(value));
            return &items.back();
        }
        *_member = OrderedJson(std::forward<V>(value));
        return _member;
    }
    template <class V>
    bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }
    // A container's place never moves while it is open: its parent grows only after it closes.
    bool Open(OrderedJson container) {
        _open.push_back({Place(std::move(container)), {}});
        return true;
    }
    bool Close() {
        _open.pop_back();
        return true;
    }

    OrderedJson _root;
    std::vector<Level> _open;
    OrderedJson* _member = nullptr;
    std::string _error;
};

constexpr auto Utf8Handler = OrderedJson::error_handler_t::replace;

// Pretty layout for the outer levels, one line for anything deeper (see JsonStyle::Pretty).
void WritePretty(std::string& out, const OrderedJson& value, int depth) {
    // Depths 0, 1 and 2 are laid out, and a container at depth 3 goes on one line. Plain values
    // and empty containers take this path at every depth, so an empty object stays "{}".
    if (!value.is_structured() || value.empty() || depth >= Json::PrettyLevels) {
        out += value.dump(-1, ' ', false, Utf8Handler);
        return;
    }
    const bool object = value.is_object();
    out += object ? "{\n" : "[\n";
    // Members stand one step further in than their container's closing bracket: at depth 1 they
    // get 8 spaces and the bracket 4.
    const size_t indent = static_cast<size_t>(depth + 1) * 4;
    size_t left = value.size();
    for (auto it = value.begin(); it != value.end(); ++it) {
        out.append(indent, ' ');
        if (object) {
            // The key is dumped as a JSON string of its own, which adds the quotes and escapes
            // what needs it.
            out += OrderedJson(it.key()).dump(-1, ' ', false, Utf8Handler);
            out += ": ";
        }
        WritePretty(out, it.value(), depth + 1);
        // Counting down tells the last member apart, since JSON allows no comma after it.
        if (--left > 0) out += ',';
        out += '\n';
    }
    out.append(static_cast<size_t>(depth) * 4, ' ');
    out += object ? '}' : ']';
}

}  // namespace

Result<OrderedJson> Json::Parse(std::string_view text) {
    if (NestedDeeperThan(text, MaxDepth)) {
        return Result<OrderedJson>::Failure("malformed JSON: nested deeper than " + std::to_string(MaxDepth) +
                                            " levels");
    }
    TreeBuilder builder;
    if (!OrderedJson::sax_parse(text, &builder)) {
        // The parser's message quotes the token it stopped at, which can be the whole text.
        return Result<OrderedJson>::Failure(
            builder.Error().empty() ? "malformed JSON" : "malformed JSON: " + Log::Excerpt(builder.Error()));
    }
    OrderedJson value = std::move(builder.Root());
    return Result<OrderedJson>::Success(std::move(value));
}

Result<OrderedJson> Json::ReadFile(const std::filesystem::path& path) {
    auto text = FileIO::ReadAllText(path);
    if (!text) return Result<OrderedJson>::Failure(text.Error());
    auto parsed = Parse(text.Value());
    // Parse knows only the text, so the file name is added here. A read error is passed on
    // unchanged.
    if (!parsed) return Result<OrderedJson>::Failure(path.filename().string() + ": " + parsed.Error());
    return parsed;
}

Status Json::WriteFile(const std::filesystem::path& path, const OrderedJson& value, JsonStyle style) {
    return FileIO::WriteAllText(path, Dump(value, style));
}

std::string Json::Dump(const OrderedJson& value, JsonStyle style) {
    // Invalid UTF-8 in a string is replaced, never thrown: the file is still written.
    OrderedJson sanitized;
    // Both branches are lvalues, so the reference binds without a further copy: to the caller's
    // tree when it is finite, else to the local one, which is declared outside the expression to
    // live as long as the reference.
    const OrderedJson& written = HasNonFinite(value) ? (sanitized = Sanitized(value)) : value;
    if (style == JsonStyle::Compact) return written.dump(-1, ' ', false, Utf8Handler);
    std::string text;
    WritePretty(text, written, 0);
    return text;
}

void Json::SetNumber(OrderedJson& object, std::string_view key, double value) {
    if (!std::isfinite(value)) {
        WarnNonFinite(key);
        value = 0.0;
    }
    object[std::string(key)] = value;
}

void Json::SetNumber(OrderedJson& object, std::string_view key, float value) {
    // Widening keeps the exact value, NaN and infinity included, so the check in the double
    // overload is enough. The digits are those of the double: 0.1f is written as
    // 0.10000000149011612.
    SetNumber(object, key, static_cast<double>(value));
}

OrderedJson Json::Object(std::initializer_list<Field> fields) {
    OrderedJson object = OrderedJson::object();
    // A key given twice keeps its first position and takes the later value.
    for (const Field& m : fields) {
        if (m.isNumber)
            SetNumber(object, m.key, m.number);
        else
            object[std::string(m.key)] = m.value;
    }
    return object;
}

OrderedJson Json::Sanitized(const OrderedJson& value) {
    OrderedJson copy = value;
    SanitizeInPlace(copy, "");
    return copy;
}

// The note stores the pointer to the reason, not its text, so callers must pass text that outlives
// the reader, as a literal does.
void JsonReader::Note(std::string_view key, const char* what, bool skipped) {
    for (NoteEntry& entry : _notes) {
        if (entry.key == key && entry.what == what && entry.skipped == skipped) {
            ++entry.count;
            return;
        }
    }
    _notes.push_back(NoteEntry{std::string(key), what, skipped, 1});
}

void JsonReader::LogWarnings(std::string_view prefix) const {
    // The notes are kept after logging, so a second call logs them again.
    for (const NoteEntry& entry : _notes) {
        const std::string count = std::to_string(entry.count) + (entry.count == 1 ? " entry" : " entries");
        if (entry.skipped) {
            Log::Warning(std::string(prefix) + "skipped " + count + " of '" + entry.key + "' (" + entry.what + ").");
        } else {
            Log::Warning(std::string(prefix) + "'" + entry.key + "' is not " + entry.what +
                         (entry.count > 1 ? " (" + count + ")" : std::string()) + "; its default is used.");
        }
    }
}

}  // namespace Engine
