#pragma once
// LruCache: a map whose entries weigh at most `capacity` together (each entry 1 unless given its
// own weight, such as its bytes) and that drops the least recently used first. The entry just
// inserted always stays, even alone above the capacity.
//
// Find marks an entry as used; Peek does not. References stay valid until their entry is
// erased or dropped, which only Insert and Erase do.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace Engine {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : _capacity(capacity < 1 ? 1 : capacity) {}

    Value* Find(const Key& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return nullptr;
        _entries.splice(_entries.begin(), _entries, it->second);
        return &it->second->value;
    }
    const Value* Peek(const Key& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->value;
    }
    bool Contains(const Key& key) const { return _index.contains(key); }

    // Adds or replaces the entry as the most recently used; drops the least recently used
    // entries beyond the capacity.
    Value& Insert(const Key& key, Value value, std::size_t weight = 1) {
        Erase(key);
        _entries.push_front({key, std::move(value), weight});
        _index.emplace(key, _entries.begin());
        _weight += weight;
        while (_weight > _capacity && _entries.size() > 1) Erase(_entries.back().key);
        return _entries.front().value;
    }
    bool Erase(const Key& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        _weight -= it->second->weight;
        _entries.erase(it->second);
        _index.erase(it);
        return true;
    }
    void Clear() {
        _index.clear();
        _entries.clear();
        _weight = 0;
    }

    std::size_t Size() const { return _entries.size(); }
    std::size_t Weight() const { return _weight; }
    std::size_t Capacity() const { return _capacity; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t weight;
    };
    using Entries = std::list<Entry>;
    std::size_t _capacity;
    std::size_t _weight = 0;
    Entries _entries;  // most recently used first
    std::unordered_map<Key, typename Entries::iterator, Hash> _index;
};

}  // namespace Engine
