#pragma once
// CreationSequence: a number that grows with every object made, copies included, so that an
// order among objects (the renderer's batching of materials and meshes) follows the order they
// were made in rather than their addresses, which change with every allocation made before them.

#include <cstdint>

namespace Engine {

class CreationSequence {
public:
    CreationSequence() : _value(Next()) {}
    CreationSequence(const CreationSequence&) : _value(Next()) {}
    CreationSequence& operator=(const CreationSequence&) { return *this; }

    uint64_t value() const { return _value; }

private:
    static uint64_t Next() {
        static uint64_t last = 0;
        return ++last;
    }
    uint64_t _value;
};

}  // namespace Engine
