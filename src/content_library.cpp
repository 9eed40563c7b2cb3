// Keeps the content library non-empty while its folders fill up.
namespace stunt {
void content_library_anchor() {}
}  // namespace stunt
