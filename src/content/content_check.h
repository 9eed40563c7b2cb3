#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stunt::content {

// Loads every level, the environments and the vehicle file of a content directory and returns
// one line per problem, each naming its file and field; empty when everything can be used.
std::vector<std::string> CheckContent(const std::filesystem::path& directory);

}  // namespace stunt::content
