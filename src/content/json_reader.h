/*
 * Turns fields of a parsed JSON document into checked C++ values. A field method such as Float
 * takes the enclosing object, the path that leads to it and a key, fetches the value through
 * Member, tests its type and range, and only then writes it to the out parameter. A failed test
 * adds to an error list that the caller owns and leaves that field as it was, so defaults survive
 * and reading goes on with the next field. Afterwards the caller learns from the list whether the
 * values can be used.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/level_file.h"
#include "platform/scene/math.h"

// The checked reading of content documents, shared by the content loaders.
namespace stunt::content::json_reader {

using nlohmann::json;
using platform::Vec3;

// Sane bounds: a level is a few kilometres at most, and nothing in it is huge or instant.
constexpr double kMaxCoordinate = 10000;
// Bounds more than sizes: the level loader also uses it for distances, arc heights and the offsets
// of a carrier's path.
constexpr double kMaxSize = 2000;
// In degrees and either way, since Vector reads from -limit to limit: -360 passes and 361 is
// refused.
constexpr double kMaxAngle = 360;
// Inclusive: a list of 1000 entries passes and one of 1001 is refused whole.
constexpr std::size_t kMaxListLength = 1000;

// Walks one level document; every problem is kept with its file and field path.
class Reader {
  public:
    // The error list is held by reference, so it must outlive the reader.
    Reader(std::string file, std::vector<std::string>& errors)
        : file_(std::move(file)), errors_(errors) {}

    // Gives lines such as "level_3.json: pieces[2].size: missing".
    void Fail(const std::string& path, const std::string& why) {
        errors_.push_back(file_ + ": " + path + ": " + why);
    }

    // Returns a pointer into the document, valid only while that lives unchanged. Null means
    // absent, and a required key has been reported by then, so a caller can simply return on null.
    const json* Member(const json& object, const std::string& path, const char* key,
                       bool required) {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(Join(path, key), "missing");
            return nullptr;
        }
        return &*it;
    }

    // Every key of `object` must be one of `known`: a misspelt field would be silently lost.
    void OnlyKnown(const json& object, const std::string& path,
                   std::initializer_list<const char*> known) {
        for (const auto& item : object.items()) {
            const std::string& key = item.key();  // clang 14 captures no structured binding
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
                Fail(Join(path, key.c_str()), "unknown field");
        }
    }

    // Both bounds are allowed values.
    std::optional<double> Number(const json& value, const std::string& path, double lo, double hi) {
        if (!value.is_number()) {
            Fail(path, "expected a number");
            return std::nullopt;
        }
        const double d = value.get<double>();
        // NaN compares false with both bounds, so only the finite test keeps it out.
        if (!std::isfinite(d) || d < lo || d > hi) {
            Fail(path, "must be between " + Format(lo) + " and " + Format(hi));
            return std::nullopt;
        }
        return d;
    }

    void Float(const json& object, const std::string& path, const char* key, float& out, double lo,
               double hi, bool required = false) {
        if (const json* v = Member(object, path, key, required))
            if (auto d = Number(*v, Join(path, key), lo, hi)) out = static_cast<float>(*d);
    }

    void Int(const json& object, const std::string& path, const char* key, int& out, int lo, int hi,
             bool required = false) {
        const json* v = Member(object, path, key, required);
        if (!v) return;
        // The parser holds 3.0 as a floating value, so it is refused here; nothing is rounded.
        if (!v->is_number_integer()) {
            Fail(Join(path, key), "expected a whole number");
            return;
        }
        // Read wide so that a huge value is refused instead of wrapping.
        const bool fits = v->is_number_unsigned() ? v->get<std::uint64_t>() <= 1u << 30 : true;
        // Anything above 2^30 is replaced by 2^31, which is beyond every int bound. So 4294967301,
        // which a 32-bit cast would turn into 5, fails the test against hi. Negative numbers are
        // held as signed and come through unchanged.
        const std::int64_t n = fits ? v->get<std::int64_t>() : std::int64_t{1} << 31;
        if (n < lo || n > hi) {
            Fail(Join(path, key),
                 "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
            return;
        }
        out = static_cast<int>(n);
    }

    void Bool(const json& object, const std::string& path, const char* key, bool& out) {
        const json* v = Member(object, path, key, false);
        if (!v) return;
        if (!v->is_boolean())
            Fail(Join(path, key), "expected true or false");
        else
            out = v->get<bool>();
    }

    void String(const json& object, const std::string& path, const char* key, std::string& out,
                bool required = false) {
        const json* v = Member(object, path, key, required);
        if (!v) return;
        // The limit counts bytes, so a text with multi-byte UTF-8 characters reaches it before 200
        // characters.
        if (!v->is_string() || v->get_ref<const std::string&>().size() > 200)
            Fail(Join(path, key), "expected a short text");
        else
            out = v->get<std::string>();
    }

    std::optional<Vec3> Vector(const json& value, const std::string& path, double limit,
                               bool positive = false) {
        if (!value.is_array() || value.size() != 3) {
            Fail(path, "expected 3 numbers");
            return std::nullopt;
        }
        Vec3 v;
        // Lets the loop reach the members by index, so that an error names the number at fault, as
        // in "position[1]".
        float* parts[] = {&v.x, &v.y, &v.z};
        bool ok = true;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            // With positive set, 0 passes this range and is caught just below, while -1 is refused
            // here; either way there is one message.
            auto d = Number(value[i], at, positive ? 0 : -limit, limit);
            if (d && positive && *d <= 0) {
                Fail(at, "must be above 0");
                d.reset();
            }
            // The loop goes on after a bad number, so all three are checked in one pass.
            if (!d) ok = false;
            if (d) *parts[i] = static_cast<float>(*d);
        }
        return ok ? std::optional<Vec3>(v) : std::nullopt;
    }

    void Vector(const json& object, const std::string& path, const char* key, Vec3& out,
                double limit, bool required = false, bool positive = false) {
        if (const json* v = Member(object, path, key, required))
            if (auto vec = Vector(*v, Join(path, key), limit, positive)) out = *vec;
    }

    // A list under `key`; empty when absent (and required) or mistyped.
    const json* List(const json& object, const std::string& path, const char* key,
                     bool required = false, std::size_t min = 0) {
        // Null covers absent, not an array and a wrong length; only an absent optional list leaves
        // no error.
        const json* v = Member(object, path, key, required);
        if (!v) return nullptr;
        if (!v->is_array()) {
            Fail(Join(path, key), "expected a list");
            return nullptr;
        }
        if (v->size() < min || v->size() > kMaxListLength) {
            Fail(Join(path, key), "expected " + std::to_string(min) + " to " +
                                      std::to_string(kMaxListLength) + " entries");
            return nullptr;
        }
        return v;
    }

    bool IsObject(const json& value, const std::string& path) {
        if (value.is_object()) return true;
        Fail(path, "expected an object");
        return false;
    }

    void Pose(const json& object, const std::string& path, const char* key, LevelPose& out,
              bool required) {
        // The required flag is about the whole pose. Once the object is there, it must have a
        // position and may leave out its rotation.
        const json* v = Member(object, path, key, required);
        if (!v || !IsObject(*v, Join(path, key))) return;
        const std::string at = Join(path, key);
        OnlyKnown(*v, at, {"position", "rotation"});
        Vector(*v, at, "position", out.position, kMaxCoordinate, true);
        Vector(*v, at, "rotation", out.rotation, kMaxAngle);
    }

    // Gives the index of the name that matches exactly, case included. Callers cast it to an enum,
    // so names must be in the order of the enum's values.
    template <std::size_t N>
    std::optional<int> Name(const json& object, const std::string& path, const char* key,
                            const std::array<std::string_view, N>& names, bool required) {
        const json* v = Member(object, path, key, required);
        if (!v) return std::nullopt;
        if (!v->is_string()) {
            Fail(Join(path, key), "expected a name");
            return std::nullopt;
        }
        const auto& s = v->get_ref<const std::string&>();
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == s) return static_cast<int>(i);
        Fail(Join(path, key), "unknown name \"" + s.substr(0, 40) + "\"");
        return std::nullopt;
    }

    // Fields of the document itself have an empty path: "time" stays "time", while "start" with
    // "position" gives "start.position".
    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }

  private:
    // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
    static std::string Format(double d) {
        std::ostringstream s;
        s << d;
        return s.str();
    }

    std::string file_;
    std::vector<std::string>& errors_;
};

}  // namespace stunt::content::json_reader
