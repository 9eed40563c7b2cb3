#include "desktop/audio_layer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "content/gameplay_scene.h"
#include "content/menu_scenes.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/vehicle_controller.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "support/ads_double.h"
#include "support/build_order.h"
#include "support/engine_fixture.h"

namespace stunt::desktop {
namespace {

using platform::AudioClip;
using platform::AudioSource;
using platform::GameObject;

platform::AudioClipPtr Clip(const char* name) {
    return std::make_shared<AudioClip>(AudioClip{name, 1});
}

// An engine with hand-made sources and a layer that syncs them without a device.
struct Sources {
    AudioSource& Add(const char* clip, const std::function<void(AudioSource&)>& set_up = {}) {
        AudioSource& source = f.Create(clip).AddComponent<AudioSource>();
        source.clip = Clip(clip);
        if (set_up) set_up(source);
        return source;
    }
    // The voice playing `clip` (the one-shot when asked), or an empty view.
    VoiceView Voice(const std::string& clip, bool one_shot = false) {
        for (const VoiceView& v : layer.mixer().Voices()) {
            if (v.clip == clip && v.oneShot == one_shot) return v;
        }
        return {};
    }
    void Play(std::size_t frames) {
        std::vector<float> out(frames * Mixer::kChannels);
        layer.mixer().Mix(out.data(), frames);
    }

    testing::EngineFixture f;
    AudioLayer layer{AudioLayer::Output::None};
};

TEST(AudioLayer, CarriesEachSourcesStateIntoItsVoice) {
    struct Case {
        const char* clip;
        std::function<void(AudioSource&)> set_up;
        bool playing;
        float volume, pitch;
        bool loop, mute;
    };
    const Case cases[] = {
        {"menu_music",
         [](AudioSource& s) {
             s.volume = 0.6f;
             s.pitch = 1.3f;
             s.loop = true;
             s.Play();
         },
         true, 0.6f, 1.3f, true, false},
        {"engine",
         [](AudioSource& s) {
             s.mute = true;
             s.Play();
         },
         true, 1, 1, false, true},
        {"gameplay_music",
         [](AudioSource& s) {
             s.Play();
             s.Pause();
         },
         false, 1, 1, false, false},
        {"garage_ambience", {}, false, 1, 1, false, false},  // never played
        {"ramp_move",
         [](AudioSource& s) {
             s.Play();
             s.gameObject().SetActive(false);
         },
         false, 1, 1, false, false},
    };
    Sources s;
    for (const Case& c : cases)
        s.Add(c.clip, c.set_up);
    s.layer.Sync(s.f.engine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const VoiceSettings v = s.Voice(c.clip).settings;
        ASSERT_TRUE(v.clip);
        EXPECT_EQ(v.playing, c.playing);
        EXPECT_FLOAT_EQ(v.volume, c.volume);
        EXPECT_FLOAT_EQ(v.pitch, c.pitch);
        EXPECT_EQ(v.loop, c.loop);
        EXPECT_EQ(v.mute, c.mute);
    }
}

// Play() again starts the clip over, a new clip starts from its beginning, and the queued
// one-shots are handed over once and cleared; other frames leave the voice playing on.
TEST(AudioLayer, RestartsOnPlayAndHandsOverOneShotsOnce) {
    Sources s;
    AudioSource& music = s.Add("menu_music", [](AudioSource& a) {
        a.loop = true;
        a.Play();
    });
    AudioSource& hidden = s.Add("ramp_move");
    hidden.gameObject().SetActive(false);
    s.layer.Sync(s.f.engine());
    s.Play(480);
    s.layer.Sync(s.f.engine());
    EXPECT_DOUBLE_EQ(s.Voice("menu_music").position, 480);

    music.PlayOneShot(Clip("button_click"), 0.5f);
    music.PlayOneShot(Clip("button_click"), 0.5f);
    hidden.PlayOneShot(Clip("level_fail"));  // a hidden source makes no sound
    s.layer.Sync(s.f.engine());
    EXPECT_TRUE(music.oneShots.empty());
    EXPECT_TRUE(hidden.oneShots.empty());
    EXPECT_DOUBLE_EQ(s.Voice("menu_music").position, 480);
    int clicks = 0;
    for (const VoiceView& v : s.layer.mixer().Voices())
        clicks += v.oneShot && v.clip == "button_click" ? 1 : 0;
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(s.Voice("level_fail", true).clip.empty());
    s.layer.Sync(s.f.engine());
    EXPECT_EQ(s.layer.mixer().Voices().size(), 4u);  // nothing handed over twice

    s.Play(480);
    music.Play();
    s.layer.Sync(s.f.engine());
    EXPECT_DOUBLE_EQ(s.Voice("menu_music").position, 0);

    s.Play(480);
    music.clip = Clip("gameplay_music");
    s.layer.Sync(s.f.engine());
    EXPECT_DOUBLE_EQ(s.Voice("gameplay_music").position, 0);
}

TEST(AudioLayer, ADestroyedSourceLosesItsVoice) {
    Sources s;
    AudioSource& gone = s.Add("menu_music", [](AudioSource& a) { a.Play(); });
    s.Add("engine", [](AudioSource& a) { a.Play(); });
    s.layer.Sync(s.f.engine());
    s.f.engine().Destroy(gone.gameObject());
    s.f.Step();
    s.layer.Sync(s.f.engine());
    ASSERT_EQ(s.layer.mixer().Voices().size(), 1u);
    EXPECT_EQ(s.layer.mixer().Voices().at(0).clip, "engine");
}

// The authored scenes through the layer: the menu music at the saved music volume, the
// button click at the saved sound volume, then in a level the quieter gameplay music from its
// beginning and the engine sound rising with the speed.
TEST(AudioLayer, PlaysTheGamesMusicClickAndEngine) {
    Sources s;
    s.f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
    game::DataStorage::MusicVolume(0.6f);
    game::DataStorage::SoundVolume(0.8f);
    s.f.engine().SetBuildList(
        testing::BuildOrder({{game::SceneOrder::kMainMenu, content::MenuScenes::BuildMainMenu},
                             {game::SceneOrder::kGamePlay, [](platform::Scene& scene) {
                                  content::BuildGameplayScene(scene);
                              }}}));
    s.f.engine().LoadSceneImmediately(game::SceneOrder::kMainMenu);
    s.f.Step();
    s.layer.Sync(s.f.engine());
    VoiceView music = s.Voice("menu_music");
    EXPECT_TRUE(music.settings.playing && music.settings.loop);
    EXPECT_FLOAT_EQ(music.settings.volume, 0.6f);

    ASSERT_TRUE(s.f.engine().Find("HelpButton")->GetComponent<platform::Button>()->Press());
    s.layer.Sync(s.f.engine());
    EXPECT_FLOAT_EQ(s.Voice("button_click", true).settings.volume, 0.8f);

    s.Play(4800);
    game::DataStorage::current_level = 10;
    s.f.engine().LoadScene(game::SceneOrder::kGamePlay);
    const auto driving = [] {
        game::MainScript* main = game::MainScript::Instance();
        return main && main->CanvasObj.GamePlayScreen->activeSelf();
    };
    for (int i = 0; i < 600 && !driving(); ++i)
        s.f.Step();
    ASSERT_TRUE(driving());
    s.layer.Sync(s.f.engine());
    music = s.Voice("gameplay_music");
    EXPECT_TRUE(music.settings.playing);
    EXPECT_NEAR(music.settings.volume, 0.4f, 1e-5);
    EXPECT_DOUBLE_EQ(music.position, 0);
    EXPECT_TRUE(s.Voice("menu_music").clip.empty());

    game::VehicleController* vehicle = game::MainScript::Instance()->PlayerController();
    ASSERT_NE(vehicle, nullptr);
    vehicle->externalInput = true;
    vehicle->throttleInput = 1;
    s.f.StepSeconds(3);
    s.layer.Sync(s.f.engine());
    const VoiceSettings engine = s.Voice("engine").settings;
    EXPECT_TRUE(engine.playing && engine.loop);
    EXPECT_FLOAT_EQ(engine.volume, 0.8f);
    EXPECT_GT(engine.pitch, 0.8f);
}

bool Advances(AudioLayer& layer) {
    const double from = layer.mixer().Voices().at(0).position;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (layer.mixer().Voices().at(0).position == from &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return layer.mixer().Voices().at(0).position != from;
}

SDL_Event DeviceRemoved(SDL_AudioDeviceID device) {
    SDL_Event event{};
    event.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.which = device;
    return event;
}

// With SDL's dummy driver the device takes the mixed sound in real time, and a lost device
// is replaced; with no usable driver the layer says so once and stays silent.
TEST(AudioLayer, OpensTheDeviceOrStaysSilentWithOneLine) {
    struct Case {
        const char* driver;
        bool opens;
    };
    // The environment changes only while no audio device is open: each layer closes its
    // device, and with it the device's thread, before the next case.
    const char* was = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = was ? was : "";
    for (const Case c : {Case{"dummy", true}, Case{"no_such_driver", false}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);  // NOLINT(concurrency-mt-unsafe)
        Sources s;
        AudioLayer layer;
        EXPECT_EQ(layer.deviceOpen(), c.opens);
        s.Add("engine", [](AudioSource& a) {
            a.loop = true;
            a.Play();
        });
        layer.Sync(s.f.engine());
        layer.Sync(s.f.engine());
        int lines = 0;
        for (const platform::LogLine& line : s.f.engine().log().Lines())
            lines += line.text.starts_with("Sound: no audio") ? 1 : 0;
        EXPECT_EQ(lines, c.opens ? 0 : 1);
        if (!c.opens) continue;
        EXPECT_TRUE(Advances(layer));

        const SDL_AudioDeviceID first = layer.device();
        EXPECT_FALSE(layer.HandleEvent(DeviceRemoved(first + 100), Viewport{}));
        EXPECT_EQ(layer.device(), first);  // someone else's device
        SDL_PauseAudioDevice(first, 1);    // as a lost device: it no longer asks for sound
        EXPECT_FALSE(layer.HandleEvent(DeviceRemoved(first), Viewport{}));
        EXPECT_TRUE(layer.deviceOpen());
        EXPECT_TRUE(Advances(layer));
    }
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    else
        unsetenv("SDL_AUDIODRIVER");  // NOLINT(concurrency-mt-unsafe)
}

}  // namespace
}  // namespace stunt::desktop
