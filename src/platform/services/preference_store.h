#pragma once

#include <cstdint>
#include <string_view>

namespace stunt::platform {

// The key-value store of lasting progress and settings. A key holds one int or one float; a read
// of an absent key (or of a key holding the other type) returns the absent value. Every write is
// visible to the next read at once; the store decides when writes reach storage.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t absent = 0) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual float GetFloat(std::string_view key, float absent = 0.0f) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    // Called by the engine at the end of every frame: the frame's writes go out together.
    virtual void EndFrame() = 0;
    // Sends everything written so far to storage, synced, without waiting for the disk.
    virtual void Flush() = 0;
    // Waits until what was sent has reached storage: for tools and tests that read the file
    // while the game runs. A store that writes at once has nothing to wait for.
    virtual void WaitForWrites() {}
};

}  // namespace stunt::platform
