// Keeps the game library non-empty while its folders fill up.
namespace stunt {
void game_library_anchor() {}
}  // namespace stunt
