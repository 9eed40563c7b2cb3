// The preference database may be damaged on disk (a torn write, a full disk, another program).
// Whatever the file holds, the store opens: a damaged file is set aside, play goes on from
// defaults, and what is written next is saved and found again on the next start.
#include <cstddef>
#include <cstdint>
#include <span>

#include "backends/sqlite_preference_store.h"
#include "fuzz_support.h"
#include "platform/services/log.h"

using stunt::fuzz::FuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stunt::fuzz::ScratchDir scratch;
    const auto file = scratch.path() / "preferences.db";
    stunt::fuzz::WriteBytes(file, std::span(data, size));

    stunt::platform::Log log;
    log.SetSink({});
    {
        stunt::backends::SqlitePreferenceStore store(file, log);
        FuzzCheck(store.IsOpen(), "any file there is used or set aside");
        // Reads of whatever was loaded, and a write over it.
        (void)store.GetInt("level", -1);
        (void)store.GetFloat("volume", -1.0f);
        (void)store.HasKey("fuzz.written");
        store.SetInt("fuzz.written", 12345);
        store.SetFloat("fuzz.float", 0.5f);
        store.DeleteKey("level");
        store.EndFrame();
        store.WaitForWrites();
        FuzzCheck(store.DirtyCount() == 0, "the frame's writes are committed");
        store.Flush();
    }
    stunt::backends::SqlitePreferenceStore again(file, log);
    FuzzCheck(again.IsOpen(), "the file written last time opens");
    FuzzCheck(again.GetInt("fuzz.written") == 12345 && again.GetFloat("fuzz.float") == 0.5f,
              "the values written last time are found again");
    FuzzCheck(!again.HasKey("level"), "a deleted key stays deleted");
    return 0;
}
