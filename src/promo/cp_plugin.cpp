#include "promo/cp_plugin.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/media/texture_file.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_random.h"
#include "platform/services/file_system.h"
#include "promo/cp_plugin_initializer.h"
#include "promo/promo_addresses.h"

namespace stunt::game {
namespace {

constexpr const char* kSequenceKey = "adImageLoadSequence";

bool IsPictureName(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view extension = name.substr(dot);
    return extension == ".png" || extension == ".jpg";
}

// Every non-overlapping occurrence, left to right.
std::string RemoveAll(const std::string& text, std::string_view what) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        from = at + what.size();
    }
    out.append(std::string_view(text).substr(from));
    return out;
}

}  // namespace

void CPPlugin::OnCreate() {
    if (adImage) {
        if (platform::Transform* parent = adImage->transform().parent())
            adButton = &parent->gameObject();
    }
    if (adButton) adButton->SetActive(false);
}

void CPPlugin::OnEnable() {
    CPPluginInitializer* downloader = CPPluginInitializer::instance.get();
    if (!downloader || (!downloader->downloadedSuccessfully && !downloader->ArchiveExists())) {
        engine().log().Error("CP Plugin Not Initialized");
        return;
    }
    InitializeImages();
}

void CPPlugin::OnDisable() {
    HideAdButton();
}

void CPPlugin::GetFileNames() {
    platform::FileSystem* files = engine().Get<platform::FileSystem>();
    if (!files) return;
    auto names = files->ListFiles(CPPluginInitializer::PackFolder());
    if (!names) return;
    // Appended, not replaced: each enabling adds the pack's names again.
    for (std::string& name : *names) {
        if (IsPictureName(name)) fileNames.push_back(std::move(name));
    }
}

int CPPlugin::RandomIndex(int count) {
    // The engine's generator, so that a seeded run and its replay pick the same picture.
    int picked =
        randomSource ? randomSource(count) : platform::GameRandom::Of(engine()).Range(count);
    return picked >= 0 && picked < count ? picked : 0;
}

void CPPlugin::InitializeImages() {
    GetFileNames();
    // Many enablings could grow the list past what an int counts; clamp rather than wrap.
    const int count = fileNames.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())
                          ? std::numeric_limits<int>::max()
                          : static_cast<int>(fileNames.size());
    platform::PreferenceStore& prefs = engine().preferences();
    int a = 0;
    if (CPPluginInitializer::instance && CPPluginInitializer::instance->loadInSequence) {
        // The stored index comes from disk: a negative or huge one starts again at the first.
        std::int64_t next = std::int64_t{prefs.GetInt(kSequenceKey, 0)} + 1;
        a = next >= 0 && next < count ? static_cast<int>(next) : 0;
    } else if (count > 0) {
        a = RandomIndex(count);
    }
    random = a;
    prefs.SetInt(kSequenceKey, a);
    LoadImage();
}

void CPPlugin::LoadImage() {
    if (fileNames.empty()) return;
    const std::string& name = fileNames[static_cast<std::size_t>(random)];
    platform::TexturePtr texture = LoadTexture(CPPluginInitializer::PackFolder() / name);
    if (adImage) adImage->texture = std::move(texture);
    filesLoadedAndReady = true;
    StartRoutine(ShowButton());
}

platform::TexturePtr CPPlugin::LoadTexture(const std::filesystem::path& FilePath) {
    return platform::LoadTextureFile(engine(), FilePath);
}

platform::Routine CPPlugin::ShowButton() {
    co_await platform::WaitForRealSeconds{0.5f};  // a paused game does not hold the button
    ShowAdButton();
}

void CPPlugin::ShowAdButton() {
    if (filesLoadedAndReady && adButton) adButton->SetActive(true);
}

void CPPlugin::HideAdButton() {
    if (filesLoadedAndReady && adButton) adButton->SetActive(false);
}

void CPPlugin::OpenURL() {
    std::string name;
    if (random >= 0 && static_cast<std::size_t>(random) < fileNames.size())
        name = fileNames[static_cast<std::size_t>(random)];
    std::string identifier;
    if (name.find(".png") != std::string::npos) {
        identifier = RemoveAll(name, ".png");
    } else if (name.find(".jpg") != std::string::npos) {
        identifier = RemoveAll(name, ".jpg");
    }
    // The identifier comes from a downloaded file name: encoded, it stays one query value.
    engine().urlOpener().Open(PromoAddresses::StorePage(engine().settings(), engine().log()) +
                              PromoAddresses::EncodeQueryValue(identifier));
}

}  // namespace stunt::game
