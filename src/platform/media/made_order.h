#pragma once

#include <cstdint>

namespace stunt::platform {

// A number counted up for each material made, copies included (a copy is a new material, and so
// is one moved into): it orders materials as they were made, the same way every run, unlike
// their addresses. Assigning one material to another keeps the number of the one assigned to.
class MadeOrder {
  public:
    MadeOrder() : number_(Next()) {}
    MadeOrder(const MadeOrder&) : MadeOrder() {}
    MadeOrder(MadeOrder&&) noexcept : MadeOrder() {}
    MadeOrder& operator=(const MadeOrder&) { return *this; }
    MadeOrder& operator=(MadeOrder&&) noexcept { return *this; }
    ~MadeOrder() = default;
    std::uint64_t number() const { return number_; }

  private:
    static std::uint64_t Next();
    std::uint64_t number_;
};

}  // namespace stunt::platform
