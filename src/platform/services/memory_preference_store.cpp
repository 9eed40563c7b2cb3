/*
 * Holds preferences in one map whose values are either an int or a float. A setter replaces both
 * the value and its type, so the last write to a key decides which getter can read it.
 */
#include "platform/services/memory_preference_store.h"

namespace stunt::platform {

void MemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), Value(value));
}

std::int32_t MemoryPreferenceStore::GetInt(std::string_view key, std::int32_t absent) const {
    auto it = values_.find(key);
    if (it == values_.end()) return absent;
    // No conversion between the types: after a key is set to the float 2.0, GetInt with an absent
    // value of 7 returns 7.
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : absent;
}

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value(value));
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float absent) const {
    auto it = values_.find(key);
    if (it == values_.end()) return absent;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : absent;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace stunt::platform
