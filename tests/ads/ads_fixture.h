#pragma once

#include <memory>
#include <string>

#include "ads/plugins_initialization.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::game {

using Op = testing::AdsDouble::Op;

// A fresh engine with the recording ad service; the service has reported unless told otherwise.
struct AdsFixture {
    explicit AdsFixture(bool initialized = true) {
        PluginsInitialization::isPluginInitialized = initialized;
    }
    bool Logged(const std::string& line) { return f.engine().log().Contains(line); }

    testing::EngineFixture f;
    testing::AdsDouble& ads = f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
};

}  // namespace stunt::game
