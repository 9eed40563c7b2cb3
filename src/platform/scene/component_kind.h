#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace stunt::platform {

// Lookups of components by type without a walk through the type hierarchy for each candidate
// (a failing dynamic_cast compares type names as strings here, and most casts in a lookup
// fail). Each concrete component type gets a small number when its first instance is added;
// each type looked up keeps a table that remembers, per number, what dynamic_cast answered for
// that concrete type: not one, or one at this distance from the component's address. How types
// derive from each other and where a type puts its bases never change, so no table goes stale
// when components come and go, and base classes and interfaces (cross casts) are answered
// alike. The tables are shared by every engine in the process and its threads, hence atomic:
// two threads that ask at once both compute the same answer.
class ComponentKind {
  public:
    // The kind of a component that is not fully built or is being torn down: its dynamic type
    // is not its concrete type, so lookups ask the type system itself.
    static constexpr std::uint32_t kUnknown = UINT32_MAX;

    // The number of concrete type U (not of its bases): the same in every engine.
    template <class U>
    static std::uint32_t Of() {
        static const std::uint32_t kind = Next();
        return kind;
    }

    // `object` (a live component whose concrete type has number `kind`) as a T, or null.
    template <class T, class Base>
    static T* Cast(Base* object, std::uint32_t kind) {
        if (kind >= kRemembered) return dynamic_cast<T*>(object);
        std::atomic<std::ptrdiff_t>& known = answers<T>[kind];
        std::ptrdiff_t answer = known.load(std::memory_order_relaxed);
        if (answer == kNotAsked) {
            T* found = dynamic_cast<T*>(object);
            known.store(found ? Found(Address(found) - Address(object)) : kNotOne,
                        std::memory_order_relaxed);
            return found;
        }
        if (answer == kNotOne) return nullptr;
        return reinterpret_cast<T*>(Address(object) + (answer >> 1));
    }

  private:
    static std::uint32_t Next();

    // More concrete types than this fall back to dynamic_cast; the game has about 200.
    static constexpr std::uint32_t kRemembered = 1024;
    // An answer is 0 while nobody asked, 2 for "not one", else the distance shifted left with
    // the low bit set (odd, so it is neither of the others, whatever its sign).
    static constexpr std::ptrdiff_t kNotAsked = 0;
    static constexpr std::ptrdiff_t kNotOne = 2;
    static constexpr std::ptrdiff_t Found(std::ptrdiff_t distance) { return (distance << 1) | 1; }
    template <class P>
    static char* Address(P* pointer) {
        return const_cast<char*>(reinterpret_cast<const volatile char*>(pointer));
    }

    // Zero-filled, so the tables of types nobody looks up cost no memory.
    template <class T>
    static inline std::array<std::atomic<std::ptrdiff_t>, kRemembered> answers{};
};

}  // namespace stunt::platform
