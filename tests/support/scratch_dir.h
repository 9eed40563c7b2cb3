#pragma once

#include <filesystem>
#include <string_view>

namespace stunt::testing {

// A fresh folder under $STUNT_TEST_TMP (else the system's temp folder), removed with the object.
// Its name holds `name` (by default the running test's suite and name), this process's id and a
// count, so two folders alive at once never share one and a killed run's leftovers say whose
// they are.
class ScratchDir {
  public:
    ScratchDir();
    explicit ScratchDir(std::string_view name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace stunt::testing
