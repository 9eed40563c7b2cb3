#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/services/preference_store.h"

namespace stunt::platform {

// A store that lives in memory only: for tests and for play without a profile on disk.
class MemoryPreferenceStore : public PreferenceStore {
  public:
    using Value = std::variant<std::int32_t, float>;

    void SetInt(std::string_view key, std::int32_t value) override;
    std::int32_t GetInt(std::string_view key, std::int32_t absent = 0) const override;
    void SetFloat(std::string_view key, float value) override;
    float GetFloat(std::string_view key, float absent = 0.0f) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void EndFrame() override {}
    void Flush() override {}

    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }

  private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace stunt::platform
