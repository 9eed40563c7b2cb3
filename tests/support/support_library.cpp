// Keeps the test support library non-empty.
namespace stunt::testing {
void support_library_anchor() {}
}  // namespace stunt::testing
