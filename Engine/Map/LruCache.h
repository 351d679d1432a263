#pragma once
// LruCache: a map of at most `capacity` entries that drops the least recently used first.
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
        return &it->second->second;
    }
    const Value* Peek(const Key& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    bool Contains(const Key& key) const { return _index.contains(key); }

    // Adds or replaces the entry as the most recently used; drops the least recently used
    // entries beyond the capacity.
    Value& Insert(const Key& key, Value value) {
        if (Value* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        _entries.emplace_front(key, std::move(value));
        _index.emplace(key, _entries.begin());
        while (_entries.size() > _capacity) {
            _index.erase(_entries.back().first);
            _entries.pop_back();
        }
        return _entries.front().second;
    }
    bool Erase(const Key& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        _entries.erase(it->second);
        _index.erase(it);
        return true;
    }
    void Clear() {
        _index.clear();
        _entries.clear();
    }

    std::size_t Size() const { return _entries.size(); }
    std::size_t Capacity() const { return _capacity; }

private:
    using Entries = std::list<std::pair<Key, Value>>;
    std::size_t _capacity;
    Entries _entries;  // most recently used first
    std::unordered_map<Key, typename Entries::iterator, Hash> _index;
};

}  // namespace Engine
