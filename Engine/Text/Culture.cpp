#include "Engine/Text/Culture.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"

namespace Engine {

namespace {

Culture& CurrentStorage() {
    static Culture current;
    return current;
}

}  // namespace

const Culture& Culture::Invariant() {
    static const Culture invariant;
    return invariant;
}

const Culture& Culture::Current() { return CurrentStorage(); }

void Culture::SetCurrent(const Culture& culture) { CurrentStorage() = culture; }

Culture Culture::CommaDecimal() {
    // Built with initialisers rather than assignments, which also keeps GCC 12's -Wrestrict quiet at -O3.
    return Culture{.Name = "comma-decimal", .NumberDecimalSeparator = ",", .NumberGroupSeparator = "."};
}

namespace {

bool IsAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<Culture> Culture::FromLocale(std::string_view localeName) {
    const std::string name(localeName);
    // The locales that choose no conventions ("C", "POSIX", "C.UTF-8") read as the invariant
    // culture, thousands grouped as everywhere else in the game.
    if (localeName.empty()) return Invariant();
    // A name, never a path: the C library would read a locale from a folder named by the environment.
    if (localeName.find('/') != std::string_view::npos) return std::nullopt;
    const std::string_view language = localeName.substr(0, localeName.find('.'));
    if (language == "C" || language == "POSIX") return Invariant();
    // A locale object of its own, read and freed here: the process's C locale stays "C".
    locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
    Culture culture = Invariant();
    culture.Name = name;
    culture.NumberDecimalSeparator = nl_langinfo_l(RADIXCHAR, locale);
    culture.NumberGroupSeparator = nl_langinfo_l(THOUSEP, locale);
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
    freelocale(locale);
    if (culture.NumberDecimalSeparator.empty()) return std::nullopt;
    // Screen texts are UTF-8; a separator in another encoding (a Latin-1 no-break space) is not.
    if (!utf8 && !(IsAscii(culture.NumberDecimalSeparator) && IsAscii(culture.NumberGroupSeparator)))
        return std::nullopt;
    return culture;
}

std::string Culture::EnvironmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return {};
}

Culture Culture::FromEnvironment() {
    const std::string name = EnvironmentLocaleName();
    if (std::optional<Culture> culture = FromLocale(name)) return *culture;
    Log::Warning("[Culture] The locale '" + name +
                 "' is unknown or not installed; numbers are shown in the invariant culture.");
    return Invariant();
}

namespace {
const ResetStep reset(ResetOrder::Text, [] { Culture::SetCurrent(Culture::Invariant()); });
}  // namespace

}  // namespace Engine
