/*
 * Turns window events into focus moves, presses and list scrolling, going by what BeforeFrame last
 * recorded: the engine, and whether the menus own the keys. Until a first frame has run engine_ is
 * null and those events do nothing; F11 needs neither. MenuFocus chooses the control and
 * ListScroll keeps it in view. shown_ ties the parts together: arrows and presses of the focus set
 * it, a pointer going down clears it, and Draw outlines the focus only while it is set.
 */
#include "desktop/menu_keys_layer.h"

#include <SDL.h>
#include <imgui.h>

#include <cmath>
#include <optional>

#include "core/data_storage.h"
#include "desktop/input_layer.h"
#include "desktop/widget_draw.h"
#include "desktop/widget_pointer.h"
#include "menus/level_selection.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace stunt::desktop {
namespace {

using Direction = MenuFocus::Direction;

// Layout units a press on the list moves before it counts as a drag.
constexpr float kDragThreshold = 24;

// Empty for other keys, which lets HandleKey go on to test for the ones that press.
std::optional<Direction> ArrowOf(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_UP:
            return Direction::Up;
        case SDL_SCANCODE_DOWN:
            return Direction::Down;
        case SDL_SCANCODE_LEFT:
            return Direction::Left;
        case SDL_SCANCODE_RIGHT:
            return Direction::Right;
        default:
            return std::nullopt;
    }
}

// The D-pad's counterpart of ArrowOf; empty for other buttons, so that HandlePad can then test for
// A.
std::optional<Direction> DPadOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Direction::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Direction::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Direction::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Direction::Right;
        default:
            return std::nullopt;
    }
}

void ToggleFullScreen(Uint32 window_id) {
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    if (!window) return;
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one mask
    // recognises either kind of full screen.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The running level's pause button, when a tap could press it now.
void PressPause(platform::Engine& engine) {
    for (platform::Widget* control : MenuFocus::Candidates(engine)) {
        auto* button = dynamic_cast<platform::Button*>(control);
        if (button && button->gameObject().name() == "PauseButton") {
            button->Press();
            return;
        }
    }
}

}  // namespace

bool MenuKeysLayer::HandleEvent(const SDL_Event& event, const Viewport& viewport) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return HandleKey(event);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return HandlePad(event);
        case SDL_WINDOWEVENT:
            // Only noted here; the next BeforeFrame works out whether a vehicle is driven and acts
            // on it.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pause_due_ = true;
            return false;
        case SDL_MOUSEWHEEL: {
            if (!engine_ || !navigating_) return false;
            // Wheel up is a positive y and moves back towards the first cell; a scroll to the
            // right is a positive x and, being subtracted, moves towards the end. A y of -1 shifts
            // the row by one cell spacing to the left.
            const float notches = static_cast<float>(event.wheel.y - event.wheel.x);
            return scroll_.Scroll(*engine_,
                                  notches * static_cast<float>(game::LevelSelection::kCellSpacing));
        }
        default:
            return HandleDrag(event, viewport);
    }
}

bool MenuKeysLayer::HandleKey(const SDL_Event& event) {
    const SDL_Scancode key = event.key.keysym.scancode;
    if (key == SDL_SCANCODE_F11) {
        // Repeats and the release are swallowed too, but only the first press switches, so holding
        // the key does not flip the window back and forth.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) ToggleFullScreen(event.key.windowID);
        return true;
    }
    // The keys go on to the input layer too: one held on into a level drives at once.
    if (!navigating_ || !engine_ || event.type != SDL_KEYDOWN) return false;
    if (const std::optional<Direction> way = ArrowOf(key)) {
        Move(*way);  // a held arrow repeats
    } else if (!event.key.repeat && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER ||
                                     key == SDL_SCANCODE_SPACE)) {
        Activate();
    }
    return false;
}

bool MenuKeysLayer::HandlePad(const SDL_Event& event) {
    if (!navigating_ || !engine_ || event.type != SDL_CONTROLLERBUTTONDOWN) return false;
    if (const std::optional<Direction> way = DPadOf(event.cbutton.button)) {
        Move(*way);
    } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        Activate();
    }
    return false;
}

bool MenuKeysLayer::HandleDrag(const SDL_Event& event, const Viewport& viewport) {
    const std::optional<PointerEvent> pointer = PointerEvent::From(event, viewport);
    if (!pointer || !engine_) return false;
    if (pointer->kind == PointerEvent::Kind::Down) {
        shown_ = false;  // the mouse or a finger leads now
        // Whether a press belongs to the list is settled once, here; its later moves are followed
        // even when they leave the view.
        dragging_ = navigating_ && scroll_.Over(*engine_, pointer->x, pointer->y);
        dragged_ = false;
        // The latest press takes over: moves and releases of a finger that was already down no
        // longer count.
        drag_id_ = pointer->id;
        drag_x_ = drag_start_x_ = pointer->x;
        return false;  // the press may still be a tap
    }
    if (!dragging_ || pointer->id != drag_id_) return false;
    if (pointer->kind == PointerEvent::Kind::Up) {
        dragging_ = false;
        return dragged_;  // a drag's release presses nothing
    }
    // Pressed at 500, a move to 510 may still be a tap. One to 530 starts the drag and scrolls by
    // the full 30, since drag_x_ is still 500. From then on even a return to 500 scrolls.
    if (!dragged_ && std::abs(pointer->x - drag_start_x_) < kDragThreshold) return false;
    dragged_ = true;
    scroll_.Scroll(*engine_, pointer->x - drag_x_);
    // Follows the pointer even when Scroll stopped at a bound, so that dragging back moves the
    // list at once.
    drag_x_ = pointer->x;
    return true;
}

// Needs engine_ set, which HandleKey and HandlePad check before they call. The new focus may be a
// cell off the view, hence the Reveal.
void MenuKeysLayer::Move(Direction direction) {
    shown_ = true;
    focus_.Move(*engine_, direction);
    if (platform::Widget* focused = focus_.Focused(*engine_)) scroll_.Reveal(*engine_, *focused);
}

void MenuKeysLayer::Activate() {
    // Set even if the press finds no focus, so that the ring appears on the control the focus then
    // lands on.
    shown_ = true;
    focus_.Activate(*engine_);
}

void MenuKeysLayer::BeforeFrame(platform::Engine& engine, const Viewport& /*viewport*/) {
    engine_ = &engine;
    // The pause and finish screens come up while the vehicle still rolls: the keys are theirs.
    const bool driven = InputLayer::VehicleDriven(engine) && !game::DataStorage::IsPause &&
                        !game::DataStorage::level_complete;
    navigating_ = !driven;
    // navigating_ keeps the answer from before this press; a pause that it brings about counts
    // from the next frame.
    if (pause_due_ && driven) PressPause(engine);
    // Cleared even when nothing was pressed, or a focus lost in a menu would pause a level started
    // later.
    pause_due_ = false;
    if (navigating_ && shown_) {
        // Done each frame, as a new screen may have covered or removed the focused control.
        focus_.Refocus(engine);
        if (platform::Widget* focused = focus_.Focused(engine)) scroll_.Reveal(engine, *focused);
    }
}

void MenuKeysLayer::Draw(platform::Engine& engine, const Viewport& viewport) {
    if (!navigating_ || !shown_) return;
    platform::Widget* focused = focus_.Focused(engine);
    if (!focused) return;
    // Over everything the widget layer draws, whatever the layers' order.
    WidgetPainter painter(*ImGui::GetForegroundDrawList(), viewport, nullptr);
    platform::Rect ring = focused->rect;
    // The rect is centred, so 16 more leaves a margin of 8 on either side. The abs comes first: a
    // width of -200 becomes 216, while adding to it directly would give -184.
    ring.width = std::abs(ring.width) + 16;
    ring.height = std::abs(ring.height) + 16;
    painter.Frame(ring, {1.0f, 0.85f, 0.2f, 0.95f}, 6, 18);
}

}  // namespace stunt::desktop
