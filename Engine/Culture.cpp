/*
 * Keeps one process-wide current Culture, which starts out default-constructed like the invariant
 * one, and builds a variant with comma decimals and dot grouping.
 */
#include "Engine/Culture.h"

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

// Refers to the live storage, so a later SetCurrent shows through references obtained earlier.
const Culture& Culture::Current() { return CurrentStorage(); }

void Culture::SetCurrent(const Culture& culture) { CurrentStorage() = culture; }

Culture Culture::CommaDecimal() {
    Culture culture;
    culture.Name = "comma-decimal";
    culture.NumberDecimalSeparator = ",";
    culture.NumberGroupSeparator = ".";
    return culture;
}

}  // namespace Engine
