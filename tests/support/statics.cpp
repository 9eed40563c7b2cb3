#include "ads/plugins_initialization.h"
#include "support/engine_fixture.h"

#include "audio/sound_manager.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "menus/bus_selection.h"
#include "menus/main_menu.h"
#include "promo/cp_plugin_initializer.h"
#include "track/help_things.h"

namespace stunt::testing {

void ResetStatics() {
    // Each game class with process-wide values adds its reset here.
    game::PluginsInitialization::isPluginInitialized = game::PluginsInitialization::isRewarded =
        false;
    game::DataStorage::ResetStaticsForTests();
    game::SoundManager::ResetStaticsForTests();
    game::MainScript::ResetStaticsForTests();
    game::TimeSystem::ResetStaticsForTests();
    game::MainMenu::ResetStaticsForTests();
    game::BusSelection::ResetStaticsForTests();
    game::CPPluginInitializer::instance.reset();
    game::HelpThings::ResetStaticsForTests();
}

}  // namespace stunt::testing
