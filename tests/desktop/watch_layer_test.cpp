/*
 * Hands made-up SDL events to a WatchLayer and checks which ones it takes and how they change its
 * pause state. Most are judged by what HandleEvent returns; Escape is also judged by the quit
 * event it leaves in SDL's queue, so that test alone starts and stops SDL.
 */
#include "desktop/watch_layer.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace stunt::desktop {
namespace {

SDL_Event Key(SDL_Keycode key, Uint32 type = SDL_KEYDOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

TEST(WatchLayer, TakesThePlayersInputAndSpaceOrPPausesAndGoesOn) {
    WatchLayer watch;
    const Viewport view;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    for (const SDL_Event& e : {Key(SDLK_w), Key(SDLK_w, SDL_KEYUP), Key(SDLK_RETURN), click})
        EXPECT_TRUE(watch.HandleEvent(e, view)) << e.type;
    EXPECT_FALSE(watch.paused());
    EXPECT_TRUE(watch.HandleEvent(Key(SDLK_SPACE), view));
    EXPECT_TRUE(watch.paused());
    SDL_Event held = Key(SDLK_SPACE);
    held.key.repeat = 1;  // a key held down does not flicker the pause
    watch.HandleEvent(held, view);
    EXPECT_TRUE(watch.paused());
    watch.HandleEvent(Key(SDLK_p), view);
    EXPECT_FALSE(watch.paused());
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(watch.HandleEvent(resized, view)) << "the window's own events pass on";
}

TEST(WatchLayer, EscapeAsksTheWindowToClose) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Empties the queue of whatever start-up put there, so a quit found below can only come from
    // the Escape press.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    WatchLayer watch;
    EXPECT_TRUE(watch.HandleEvent(Key(SDLK_ESCAPE), Viewport{}));
    SDL_Event event{};
    bool quit = false;
    while (SDL_PollEvent(&event))
        quit = quit || event.type == SDL_QUIT;
    EXPECT_TRUE(quit);
    SDL_Quit();
}

}  // namespace
}  // namespace stunt::desktop
