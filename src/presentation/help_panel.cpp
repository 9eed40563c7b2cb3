/*
 * Steps through a list of page objects by hiding the current one, moving the index with
 * wrap-around and showing the new one; closing hides the whole panel object.
 */
#include "presentation/help_panel.h"

#include <cstddef>

namespace stunt::game {

void HelpPanel::Show(int page, bool show) {
    // An index outside the list is ignored, and so is an empty page slot.
    if (page < 0 || static_cast<std::size_t>(page) >= panels.size()) return;
    if (const auto& p = panels[static_cast<std::size_t>(page)]) p->SetActive(show);
}

void HelpPanel::Right() {
    if (panels.empty()) return;
    Show(index, false);
    ++index;
    if (index >= static_cast<int>(panels.size())) index = 0;
    Show(index, true);
}

void HelpPanel::Left() {
    if (panels.empty()) return;
    Show(index, false);
    // With three pages, going left from page 0 shows page 2.
    index = index <= 0 ? static_cast<int>(panels.size()) - 1 : index - 1;
    Show(index, true);
}

void HelpPanel::Close() {
    gameObject().SetActive(false);
}

}  // namespace stunt::game
