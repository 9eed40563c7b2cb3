// Writes the game's icon as PNG files for the install: `stunt-icon SIZE FILE`.
#include <cstdio>
#include <string>

#include "desktop/game_icon.h"
#include "desktop/screenshot.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: stunt-icon SIZE FILE (SIZE from 16 to 1024)\n");
        return 2;
    }
    std::string error;
    if (!stunt::desktop::WritePng(argv[2], stunt::desktop::GameIcon(size), error)) {
        std::fprintf(stderr, "stunt-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
