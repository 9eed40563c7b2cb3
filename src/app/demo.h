#pragma once

namespace stunt::app {

// The headless demo the main command runs until the whole game is authored.
int RunDemo(int argc, char** argv);

}  // namespace stunt::app
