/*
 * Renders into an offscreen framebuffer larger than the window and scales it down on show. Make
 * creates the GL names and lets Fit size their storage; after a successful Allocate the
 * framebuffer stays bound, so later drawing lands in it. CopyToWindow relies on that binding and
 * restores it. A size of 0 x 0 marks a drawable that could not be made.
 */
#include "desktop/dense_screen.h"

#include <GL/glcorearb.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace stunt::desktop {

float DenseScreen::FactorFromEnvironment() {
    const char* text = std::getenv("STUNT_PIXELS_PER_POINT");  // NOLINT(concurrency-mt-unsafe)
    if (!text || !*text) return 1;
    float factor = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, factor);
    // The whole text must be a number: "1.5" gives 1.5, while "1.5x" and "8" give 1. The range
    // test is written as a negated "inside", so that a NaN is refused too.
    if (error != std::errc() || stop != end || !(factor >= 1 && factor <= 4)) return 1;
    return factor;
}

std::unique_ptr<DenseScreen> DenseScreen::Make(float factor, int points_width, int points_height) {
    std::unique_ptr<DenseScreen> screen(new DenseScreen(factor));
    // The names must exist before Fit, which binds them in Allocate. If Fit fails, returning null
    // destroys the object and its destructor frees them.
    glGenFramebuffers(1, &screen->framebuffer_);
    glGenRenderbuffers(1, &screen->colour_);
    glGenRenderbuffers(1, &screen->depth_);
    screen->Fit(points_width, points_height);
    if (screen->width_ == 0) return nullptr;
    return screen;
}

DenseScreen::~DenseScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &framebuffer_);
}

bool DenseScreen::Allocate(int width, int height) {
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void DenseScreen::Fit(int points_width, int points_height) {
    const int width = static_cast<int>(std::lround(static_cast<float>(points_width) * factor_));
    const int height = static_cast<int>(std::lround(static_cast<float>(points_height) * factor_));
    // An unchanged size keeps its storage, so this costs little when called often. After a failure
    // the stored size is 0 x 0, so the next call with a real size tries again.
    if (width == width_ && height == height_) return;
    if (width > 0 && height > 0 && Allocate(width, height)) {
        width_ = width;
        height_ = height;
    } else {
        width_ = height_ = 0;
        // Without a complete framebuffer, drawing goes back to the window's own.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void DenseScreen::CopyToWindow(int points_width, int points_height) const {
    // Only the draw side moves to the window; the read side must still be framebuffer_, left bound
    // by Fit, for the blit to copy the frame.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, points_width, points_height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
}

}  // namespace stunt::desktop
