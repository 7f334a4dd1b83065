// Names of the component model: every name, namespace and facet value a schema
// gives is kept once, in a pool, and components hold its number. Two names are the
// same text exactly when they have the same number, so names compare, hash and
// key tables as integers.
#pragma once

#include "ChunkedList.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// Equal texts. The standard comparison of char16_t text walks it one unit at a
// time; names are compared often enough for that to show.
inline bool zrSameText(std::u16string_view a, std::u16string_view b) noexcept {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// The hash's starting state, chosen per process (from where the program was loaded
// and when it started), so that a schema cannot be prepared to make the probes of
// the tables below collide. No answer depends on it: the tables only find things.
inline uint64_t zrTextHashSeed() noexcept {
    static const uint64_t seed = [] {
        static const char anchor = 0;
        uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(&anchor)) ^
                         uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ull;
        return mixed ^ (mixed >> 27);
    }();
    return seed;
}

// A hash of the text's bytes, eight at a time, seeded as above.
inline uint64_t zrTextHash(std::u16string_view text) noexcept {
    constexpr uint64_t kMul = 0xbf58476d1ce4e5b9ull;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size() * sizeof(char16_t);
    uint64_t h = zrTextHashSeed() ^ 0x9e3779b97f4a7c15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMul;
        h ^= h >> 31;
    }
    if (n != 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, n);
        h = (h ^ word) * kMul;
        h ^= h >> 31;
    }
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 32);
}

// Mixes an integer key (two name numbers, say) into a table position.
inline uint64_t zrKeyHash(uint64_t key) noexcept {
    key ^= zrTextHashSeed();
    key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ull;
    key = (key ^ (key >> 27)) * 0x94d049bb133111ebull;
    return key ^ (key >> 31);
}

// The number of a name in its pool; 0 is the empty text.
using NameId = uint32_t;
inline constexpr NameId kEmptyName = 0;

// A name in a namespace.
struct QName {
    NameId ns = kEmptyName;
    NameId local = kEmptyName;

    uint64_t key() const { return (uint64_t(ns) << 32) | local; }

    friend bool operator==(const QName& a, const QName& b) {
        return a.ns == b.ns && a.local == b.local;
    }

    friend bool operator!=(const QName& a, const QName& b) { return !(a == b); }
};

// Every distinct text once. A text is never moved once kept, so views of it stay
// valid as long as the pool; each is followed by a NUL, for messages. A slot of the
// table holds the text's address, so that a name seen before is confirmed by reading
// the slot and the text alone.
class NamePool {
  public:
    NamePool() { clear(); }

    NamePool(const NamePool&) = delete;
    NamePool& operator=(const NamePool&) = delete;

    NameId intern(std::u16string_view text) {
        if (text.empty())
            return kEmptyName;
        if ((entries_.size() + 1) * 4 > slots_.size() * 3)
            grow();
        const uint64_t hash = zrTextHash(text);
        const uint32_t tag = tagOf(hash, text.size());
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.text) {
                const NameId id = NameId(entries_.size());
                const char16_t* kept = store(text);
                entries_.push_back({kept, uint32_t(text.size())});
                slot = {kept, tag, id};
                return id;
            }
            if (slot.tag == tag && holds(slot, text))
                return slot.id;
        }
    }

    // The id of `text` when the pool holds it, else kEmptyName; adds nothing.
    NameId find(std::u16string_view text) const {
        if (text.empty())
            return kEmptyName;
        const uint64_t hash = zrTextHash(text);
        const uint32_t tag = tagOf(hash, text.size());
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.text)
                return kEmptyName;
            if (slot.tag == tag && holds(slot, text))
                return slot.id;
        }
    }

    std::u16string_view view(NameId id) const {
        const Entry& entry = entries_[id];
        return std::u16string_view(entry.text, entry.length);
    }

    const char16_t* c_str(NameId id) const { return entries_[id].text; }

    size_t size() const { return entries_.size(); }

    void clear() {
        entries_.clear();
        entries_.push_back({u"", 0});
        slots_.assign(1024, Slot());
        chunks_.clear();
        room_ = 0;
    }

  private:
    struct Entry {
        const char16_t* text;
        uint32_t length;
    };

    struct Slot {
        const char16_t* text = nullptr; // null: a free slot
        uint32_t tag = 0;
        NameId id = kEmptyName;
    };

    // Twenty bits of the hash and the length, up to kLongText: texts of a slot whose
    // tag differs cannot be equal.
    static constexpr size_t kLongText = 4095;

    static uint32_t tagOf(uint64_t hash, size_t length) {
        return (uint32_t(hash >> 44) << 12) | uint32_t(length < kLongText ? length : kLongText);
    }

    bool holds(const Slot& slot, std::u16string_view text) const {
        if (text.size() >= kLongText)
            return zrSameText(view(slot.id), text);
        return std::memcmp(slot.text, text.data(), text.size() * sizeof(char16_t)) == 0;
    }

    const char16_t* store(std::u16string_view text) {
        const size_t need = text.size() + 1;
        if (need > room_) {
            const size_t size = need > kChunk / 4 ? need : kChunk;
            chunks_.push_back(std::make_unique<char16_t[]>(size));
            next_ = chunks_.back().get();
            room_ = size;
        }
        char16_t* at = next_;
        std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
        at[text.size()] = u'\0';
        next_ += need;
        room_ -= need;
        return at;
    }

    void grow() {
        std::vector<Slot> bigger(slots_.size() * 2);
        const size_t mask = bigger.size() - 1;
        for (const Slot& slot : slots_) {
            if (!slot.text)
                continue;
            size_t i = size_t(zrTextHash(view(slot.id))) & mask;
            while (bigger[i].text)
                i = (i + 1) & mask;
            bigger[i] = slot;
        }
        slots_.swap(bigger);
    }

    static constexpr size_t kChunk = 32768;

    ChunkedList<Entry> entries_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<char16_t[]>> chunks_;
    char16_t* next_ = nullptr;
    size_t room_ = 0;
};

// A map from integer keys to 32-bit values, first insertion winning, in one array
// of slots: the resolver's name tables and the builder's memos.
class KeyTable {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Keeps `value` under `key` unless the key is held already; false then.
    bool insertFirst(uint64_t key, uint32_t value) {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            grow();
        Slot* slot = probe(key);
        if (slot->value != kNone)
            return false;
        *slot = {key, value};
        ++count_;
        return true;
    }

    uint32_t find(uint64_t key) const {
        if (slots_.empty())
            return kNone;
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(zrKeyHash(key)) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.value == kNone || slot.key == key)
                return slot.value;
        }
    }

    void clear() {
        slots_.clear();
        count_ = 0;
    }

    size_t size() const { return count_; }

  private:
    struct Slot {
        uint64_t key = 0;
        uint32_t value = kNone;
    };

    Slot* probe(uint64_t key) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(zrKeyHash(key)) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.value == kNone || slot.key == key)
                return &slot;
        }
    }

    void grow() {
        std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.value != kNone)
                *probe(slot.key) = slot;
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// A set of texts stored elsewhere: each text must outlive its place in the set.
// Most sets are small (the field names of one record), so the first few texts sit
// in place and are scanned; a table is built only once a set outgrows them, and
// clear() keeps what was allocated, so a set used again allocates nothing.
class TextSet {
  public:
    bool contains(std::u16string_view text) const { return find(text, zrTextHash(text)); }

    void insert(std::u16string_view text) {
        const uint64_t hash = zrTextHash(text);
        if (find(text, hash))
            return;
        const Slot slot{hash, text.data() ? text.data() : u"", text.size()};
        if (count_ < kInPlace) {
            inPlace_[count_++] = slot;
            return;
        }
        if (slots_.empty()) {
            slots_.resize(4 * kInPlace);
            for (const Slot& held : inPlace_)
                place(held);
        } else if ((count_ + 1) * 4 > slots_.size() * 3) {
            std::vector<Slot> old(slots_.size() * 2);
            old.swap(slots_);
            for (const Slot& held : old) {
                if (held.data)
                    place(held);
            }
        }
        place(slot);
        ++count_;
    }

    void clear() {
        count_ = 0;
        slots_.clear();
    }

  private:
    struct Slot {
        uint64_t hash = 0;
        const char16_t* data = nullptr; // null: a free slot
        size_t size = 0;
    };

    static constexpr size_t kInPlace = 8;

    void place(const Slot& slot) {
        const size_t mask = slots_.size() - 1;
        size_t i = size_t(slot.hash) & mask;
        while (slots_[i].data)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }

    static bool holds(const Slot& slot, uint64_t hash, std::u16string_view text) {
        return slot.hash == hash && zrSameText(std::u16string_view(slot.data, slot.size), text);
    }

    bool find(std::u16string_view text, uint64_t hash) const {
        if (slots_.empty()) {
            for (size_t i = 0; i < count_; ++i) {
                if (holds(inPlace_[i], hash, text))
                    return true;
            }
            return false;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.data)
                return false;
            if (holds(slot, hash, text))
                return true;
        }
    }

    Slot inPlace_[kInPlace];
    std::vector<Slot> slots_; // empty while the texts fit in place
    size_t count_ = 0;
};
