#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace stunt::platform {

// The game's settings for outside identifiers and addresses (ad placements, social
// identifiers, store and privacy pages, the promotion server), as dotted keys with text
// values: "ads.placement.3.kind" = "interstitial". Defaults are built in; a settings file
// overrides them. Reads of a missing or malformed value return the fallback.
class Settings {
  public:
    void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    void Erase(std::string_view key) {
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::optional<std::string> Find(std::string_view key) const;

    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    double GetDouble(std::string_view key, double fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;

    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace stunt::platform
