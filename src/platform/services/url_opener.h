#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stunt::platform {

// Opens a web address in the user's browser or store.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Returns false when the address could not be handed over.
    virtual bool Open(std::string_view url) = 0;
};

// Keeps every opened address; for tests and headless runs.
class RecordingUrlOpener : public UrlOpener {
  public:
    bool Open(std::string_view url) override {
        opened_.emplace_back(url);
        return true;
    }
    const std::vector<std::string>& opened() const { return opened_; }
    std::vector<std::string> Take() { return std::exchange(opened_, {}); }

  private:
    std::vector<std::string> opened_;
};

}  // namespace stunt::platform
