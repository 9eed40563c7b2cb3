/*
 * Returns the name, folder and version that the build passes in as macros; leaving one undefined
 * stops compilation at the error above.
 */
#include "content/game_identity.h"

#if !defined(STUNT_GAME_NAME) || !defined(STUNT_GAME_FOLDER) || !defined(STUNT_GAME_VERSION)
#error "the build names the game: STUNT_GAME_NAME, STUNT_GAME_FOLDER, STUNT_GAME_VERSION"
#endif

namespace stunt::content {

std::string_view GameName() {
    return STUNT_GAME_NAME;
}

std::string_view GameFolder() {
    return STUNT_GAME_FOLDER;
}

std::string_view GameVersion() {
    return STUNT_GAME_VERSION;
}

}  // namespace stunt::content
