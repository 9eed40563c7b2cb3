// Keeps the backends library non-empty while its folders fill up.
namespace stunt {
void backends_library_anchor() {}
}  // namespace stunt
