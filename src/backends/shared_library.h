#pragma once

#include <mutex>
#include <string>

namespace stunt::backends {

// A system library opened when a service first needs it rather than linked into the program:
// what a run never uses is never loaded (nor the libraries behind it), so headless commands
// start quickly. Opened libraries stay open for the rest of the process.
class SharedLibrary {
  public:
    // The library by its versioned name ("libcurl.so.4"); null with `error` set when it cannot
    // be loaded.
    static void* Open(const char* soname, std::string& error);

    // Points `slot` at the library's function `name`; false when the library has none.
    template <typename Function>
    static bool Bind(void* library, Function& slot, const char* name) {
        slot = reinterpret_cast<Function>(Symbol(library, name));
        return slot != nullptr;
    }

  private:
    static void* Symbol(void* library, const char* name);
};

// A table of a library's functions, filled once per process at its first use.
template <typename Table>
class LazyLibrary {
  public:
    // Fills the table from the opened library; an error text, empty when the table is whole.
    using Binder = std::string (*)(void* library, Table& table);
    LazyLibrary(const char* soname, Binder bind) : soname_(soname), bind_(bind) {}

    // False with `error` set when the library cannot be had (then the table is never used).
    bool Load(std::string& error) {
        std::call_once(once_, [this] {
            void* library = SharedLibrary::Open(soname_, failure_);
            if (library) failure_ = bind_(library, table_);
            loaded_ = library && failure_.empty();
        });
        error = failure_;
        return loaded_;
    }
    // Only after a Load that succeeded.
    const Table& operator*() const { return table_; }

  private:
    const char* const soname_;
    const Binder bind_;
    std::once_flag once_;
    std::string failure_;
    bool loaded_ = false;
    Table table_;
};

}  // namespace stunt::backends
