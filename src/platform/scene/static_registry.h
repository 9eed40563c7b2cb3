// The process-wide values a program keeps in static members, in one list. Each class joins its
// statics next to their definitions; a fresh run (each test, each benchmark) puts every one back
// with ResetAll, and scripts read and set the plain ones (int, float, bool, text) by name.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace stunt::platform {

// One static: its name ("Class.member"), how to put it back, and where it is when plain.
struct StaticValue {
    using Plain = std::variant<std::monostate, int*, float*, bool*, std::string*>;

    // A value with its own Reset() is put back by it (a report forgets what is in flight);
    // any other gets back the value it had when it joined. `name` is a literal.
    template <class T>
    StaticValue(std::string_view name, T& value) : name(name), plain(PlainOf(value)) {
        if constexpr (requires { value.Reset(); }) {
            reset = [&value] { value.Reset(); };
        } else {
            reset = [&value, first = value] { value = first; };
        }
    }

    std::string_view name;
    Plain plain;  // monostate for the others (instances, reports)
    std::function<void()> reset;

  private:
    template <class T>
    static Plain PlainOf(T& value) {
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> ||
                      std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
            return &value;
        } else {
            return {};
        }
    }
};

// The list itself. A class holds one StaticRegistry::Join in a namespace-scope constant beside the
// definitions of its statics, so that a static cannot be defined far from where it joins.
class StaticRegistry {
  public:
    class Join {
      public:
        Join(std::initializer_list<StaticValue> values);
    };

    // Puts every static that joined back, in the order they joined.
    static void ResetAll();
    // Every static, by name.
    static std::vector<const StaticValue*> All();
    static const StaticValue* Find(std::string_view name);
};

}  // namespace stunt::platform
