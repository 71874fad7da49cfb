#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>

namespace zr {

// A set of the members of an enumeration whose ordinals run from 0 to Count - 1, the way the
// records store their small option sets. Members outside that range are never in the set.
template <typename E, std::size_t Count> class EnumSet {
public:
    constexpr EnumSet() = default;
    EnumSet(std::initializer_list<E> members) {
        for (E m : members)
            insert(m);
    }

    static constexpr std::size_t capacity() { return Count; }

    bool contains(E m) const {
        const auto i = index(m);
        return i < Count && m_bits.test(i);
    }
    EnumSet& insert(E m) {
        const auto i = index(m);
        if (i < Count)
            m_bits.set(i);
        return *this;
    }
    EnumSet& remove(E m) {
        const auto i = index(m);
        if (i < Count)
            m_bits.reset(i);
        return *this;
    }
    bool isEmpty() const { return m_bits.none(); }
    std::size_t size() const { return m_bits.count(); }
    void clear() { m_bits.reset(); }

    friend bool operator==(const EnumSet& a, const EnumSet& b) { return a.m_bits == b.m_bits; }
    friend EnumSet operator|(EnumSet a, const EnumSet& b) {
        a.m_bits |= b.m_bits;
        return a;
    }
    friend EnumSet operator&(EnumSet a, const EnumSet& b) {
        a.m_bits &= b.m_bits;
        return a;
    }
    friend EnumSet operator-(EnumSet a, const EnumSet& b) {
        a.m_bits &= ~b.m_bits;
        return a;
    }

private:
    static std::size_t index(E m) { return static_cast<std::size_t>(static_cast<long long>(m)); }
    std::bitset<Count> m_bits;
};

} // namespace zr
