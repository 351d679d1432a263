// Format: composite formatting ("{0} of {1:F2}").
#include <charconv>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Text/Format.h"

namespace Engine {

namespace FormatDetail {

namespace {

// A format applies to the numeric kinds only; Bool and Text ignore it. AppendComposite takes Text
// arguments directly, so it calls this for the other kinds.
std::string ArgText(const Arg& arg, std::string_view format, const Culture& culture) {
    switch (arg.kind) {
        case Arg::Kind::Signed:
            return ToString(arg.i, format, culture);
        case Arg::Kind::Unsigned:
            return ToString(arg.u, format, culture);
        case Arg::Kind::Float:
            return ToString(arg.f, format, culture);
        case Arg::Kind::Double:
            return ToString(arg.d, format, culture);
        case Arg::Kind::Bool:
            return ToString(arg.b, culture);
        case Arg::Kind::Text:
            return std::string(arg.text);
    }
    return {};
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long,
// counts as one. Padding would come out short for non-ASCII text if bytes were counted.
size_t CodePoints(std::string_view text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Trims spaces only, then needs the whole rest to be one decimal integer that fits an int: " -5 "
// gives -5, while "", "+5" and "5x" fail. After a failure value may already have been overwritten
// ("5x" leaves 5), so callers must test the result.
bool ParseInt(std::string_view text, int& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

// Adds to whatever out already holds; ComposeInto does the clearing.
void AppendComposite(std::string& out, const Culture& culture, std::string_view composite, std::span<const Arg> args) {
    bool malformed = false;
    size_t i = 0;
    const size_t n = composite.size();
    while (i < n) {
        size_t special = composite.find_first_of("{}", i);
        if (special == std::string_view::npos) {
            out.append(composite.substr(i));
            break;
        }
        out.append(composite.substr(i, special - i));
        i = special;
        char c = composite[i];
        // Tested before an item is looked for, so "{{0}}" becomes the literal "{0}" and uses no
        // argument.
        if (i + 1 < n && composite[i + 1] == c) {  // "{{" or "}}"
            out += c;
            i += 2;
            continue;
        }
        if (c == '}') {  // a lone closing brace
            malformed = true;
            out += c;
            ++i;
            continue;
        }
        size_t close = composite.find('}', i + 1);
        if (close == std::string_view::npos) {
            malformed = true;
            out.append(composite.substr(i));
            break;
        }
        std::string_view item = composite.substr(i + 1, close - i - 1);
        std::string_view format;
        // The colon is split off before the comma is searched for, so the comma in "{0:#,0}" stays
        // in the format and is not read as an alignment.
        size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            format = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        size_t comma = item.find(',');
        bool ok = true;
        if (comma != std::string_view::npos) {
            ok = ParseInt(item.substr(comma + 1), alignment);
            item = item.substr(0, comma);
        }
        int index = -1;
        // The sign is tested before the cast, as a negative index would turn into a huge size_t.
        ok = ok && ParseInt(item, index) && index >= 0 && static_cast<size_t>(index) < args.size();
        if (!ok) {
            malformed = true;
            out.append(composite.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        const Arg& arg = args[static_cast<size_t>(index)];
        // Declared outside the expression below because text may view it until the append.
        std::string owned;  // a text argument is appended as it stands, without a copy
        const std::string_view text =
            arg.kind == Arg::Kind::Text ? arg.text : std::string_view(owned = ArgText(arg, format, culture));
        size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        size_t length = CodePoints(text);
        // "{0,5}" with 42 puts three spaces before it, "{0,-5}" three after; longer text is never
        // cut.
        if (alignment > 0 && length < width) out.append(width - length, ' ');
        out += text;
        if (alignment < 0 && length < width) out.append(width - length, ' ');
        i = close + 1;
    }
    // Logged once per call, however many parts were bad.
    if (malformed)
        Log::Error(std::string("[Format] Invalid composite format \"").append(composite) + "\" with " +
                   std::to_string(args.size()) + " argument(s); the bad part is copied unchanged.");
}

}  // namespace FormatDetail

}  // namespace Engine
