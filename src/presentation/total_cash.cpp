/*
 * Rewrites the label from the stored totals on each update, so a change shows without any
 * notification.
 */
#include "presentation/total_cash.h"

#include <string>

#include "core/data_storage.h"

namespace stunt::game {

void totalCash::Update() {
    if (!CashText) return;
    CashText->text =
        IsXPs ? std::to_string(DataStorage::XP()) : std::to_string(DataStorage::Cash()) + "$";
}

}  // namespace stunt::game
