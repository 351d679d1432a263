#include "Engine/Text/Culture.h"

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
const ResetStep reset(ResetOrder::Text, [] { Culture::SetCurrent(Culture::Invariant()); });
}  // namespace

}  // namespace Engine
