/*
 * Runs the game's sound components in a test engine with two small scenes and checks which clip
 * plays, how loud and on which source. The Sound fixture saves 0.6 for music and 0.8 for effects,
 * loads the menu and steps one frame. Tests then change scenes, set the static flags on
 * DataStorage or call the manager, and step again where the result depends on the per-frame
 * choice. The manager is reached through SoundManager::Instance() and stays the same object across
 * scene loads, while cameras and vehicles go with their scene.
 */
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/apply_sound.h"
#include "audio/button_sound.h"
#include "audio/sound_slider.h"
#include "audio/vehicle_audio.h"
#include "core/data_storage.h"
#include "platform/media/camera.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::AudioClip;
using platform::AudioClipPtr;
using platform::AudioSource;
using platform::Scene;
using testing::EngineFixture;

// Keeps the last volume handed over through VehicleAudio. It starts at -1, which no test expects,
// so a reading of 0 proves that a call silenced the vehicle.
struct FakeVehicle : platform::Component, VehicleAudio {
    float volume = -1.0f;
    void SetAudioVolume(float v) override { volume = v; }
};

// Calls back from its own Update: created last in a scene, it sees the frame after every
// other component's Update and before the end of the frame removes anything.
struct Probe : platform::Component {
    // Points at the fixture's own function instead of holding a copy, so a test can fill it after
    // the scene is built. Update skips it while it is empty.
    std::function<void()>* call = nullptr;
    void Update() override {
        if (call && *call) (*call)();
    }
};

// Makes a new object on each call, so comparing the pointers is enough to tell two clips apart.
AudioClipPtr Clip(std::string name) {
    return std::make_shared<AudioClip>(AudioClip{std::move(name), 30.0f});
}

// A menu and the gameplay scene, each with a main camera and its own copy of the manager, as
// content places them; the gameplay scene also has a driven vehicle.
class Sound : public ::testing::Test {
  protected:
    void SetUp() override {
        f.engine().SetBuildList({
            {"MainMenu",
             [this](Scene& s) {
                 AddCamera(s);
                 AddManager(s);
                 AddProbe(s);
             }},
            {"GamePlay",
             [this](Scene& s) {
                 AddCamera(s);
                 AddManager(s);
                 s.CreateObject("Vehicle").AddComponent<FakeVehicle>();
                 AddProbe(s);
             }},
        });
        // Saved before the first scene loads, so the components built there find these values. The
        // two differ so that a mix-up of music and effects shows.
        DataStorage::MusicVolume(0.6f);
        DataStorage::SoundVolume(0.8f);
        f.engine().LoadSceneImmediately(0);
        f.Step();
    }
    void AddCamera(Scene& s) {
        auto& camera = s.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<platform::Camera>();
        camera.AddComponent<AudioSource>();
    }
    void AddProbe(Scene& s) {
        s.CreateObject("Probe").AddComponent<Probe>([this](Probe& p) { p.call = &probe; });
    }
    void AddManager(Scene& s) {
        auto& o = s.CreateObject("SoundManager");
        o.AddComponent<AudioSource>();
        // The managers of both scenes get the same clip pointers, so a test can compare against
        // the fixture's clips whichever manager is in charge.
        o.AddComponent<SoundManager>([this](SoundManager& m) {
            m.ButtonClip = click;
            m.Music = menu;
            m.GamePlayMusic = drive;
            m.LevelCompleteClip = complete;
            m.LevelFailClip = fail;
        });
    }
    // The scene is built at the end of the loading frame; its first frame follows.
    void Enter(const std::string& scene) {
        f.engine().LoadScene(scene);
        f.Step(2);
    }
    // Needs a live manager, which SetUp provides by loading the menu first.
    SoundManager& manager() { return *SoundManager::Instance(); }
    AudioSource& music() { return *manager().MusicSource; }
    // Looks the camera up on each call, because a scene change replaces it and a reference kept
    // from before would point at the old one.
    AudioSource& cameraSource() {
        return *platform::Camera::Main(f.engine())->GetComponent<AudioSource>();
    }
    // Only the GamePlay scene has a vehicle, so tests enter it before they use the result.
    FakeVehicle* vehicle() { return f.engine().FindObjectOfType<FakeVehicle>(); }
    // Searches the whole engine, not just the manager's object, so a second track started by
    // another copy is found too.
    std::vector<AudioSource*> playing() {
        std::vector<AudioSource*> found;
        for (AudioSource* s : f.engine().FindObjectsOfType<AudioSource>())
            if (s->isPlaying()) found.push_back(s);
        return found;
    }

    std::function<void()> probe;  // outlives the engine, whose shutdown still runs hooks
    AudioClipPtr click = Clip("click"), menu = Clip("menu"), drive = Clip("drive"),
                 complete = Clip("complete"), fail = Clip("fail");
    // Declared last and so destroyed first: the probe and the clips are still there while the
    // engine shuts down.
    EngineFixture f;
};

TEST_F(Sound, MusicFollowsTheSceneAndTheLevelOutcome) {
    struct Case {
        const char* scene;
        bool complete, failed, paused;
        AudioClipPtr clip;
        float volume;
    };
    // With 0.6 saved, the driving track is expected at 0.4, the completion clip at 0.3, and the
    // failure clip or a paused game at the full 0.6. If both outcome flags are set neither wins,
    // and the driving track is expected again.
    const Case cases[] = {
        {"MainMenu", false, false, false, menu, 0.6f},
        {"MainMenu", true, false, true, menu, 0.6f},  // flags mean nothing in menus
        {"GamePlay", false, false, false, drive, 0.4f},
        {"GamePlay", false, false, true, drive, 0.6f},
        {"GamePlay", true, false, false, complete, 0.3f},
        {"GamePlay", false, true, false, fail, 0.6f},
        {"GamePlay", true, true, false, drive, 0.4f},
        {"GamePlay", true, true, true, drive, 0.6f},
    };
    for (const Case& c : cases) {
        // Loads only when the scene differs from the last row's, so the other rows test a change
        // of flags within a running scene.
        if (f.engine().activeScene().name() != c.scene) Enter(c.scene);
        DataStorage::level_complete = c.complete;
        DataStorage::Level_Fail = c.failed;
        DataStorage::IsPause = c.paused;
        // The manager chooses clip and volume once per frame, so the flags take effect only after
        // a step.
        f.Step();
        SCOPED_TRACE(std::string(c.scene) + " complete=" + std::to_string(c.complete) +
                     " failed=" + std::to_string(c.failed) + " paused=" + std::to_string(c.paused));
        EXPECT_EQ(music().clip, c.clip);
        EXPECT_NEAR(music().volume, c.volume, 1e-5f);
        EXPECT_TRUE(music().isPlaying());
        EXPECT_TRUE(music().loop);
    }
}

TEST_F(Sound, ANewChoiceStartsFromTheBeginningAndAKeptOnePlaysOn) {
    EXPECT_EQ(music().clip, menu);
    // The manager and its music source outlive scene loads, so this count goes on rising across
    // them: one more for GamePlay and two more after the return to the menu.
    int plays = music().playCount();
    f.Step(5);
    EXPECT_EQ(music().playCount(), plays) << "the same choice must not restart";

    Enter("GamePlay");  // within the scene's first frame
    EXPECT_EQ(music().clip, drive);
    EXPECT_EQ(music().playCount(), plays + 1);

    Enter("MainMenu");
    EXPECT_EQ(music().clip, menu);
    EXPECT_EQ(music().playCount(), plays + 2);
}

TEST_F(Sound, CopiesInLaterScenesNeverPlayASecondTrack) {
    SoundManager* kept = &manager();
    EXPECT_EQ(&kept->gameObject().scene(), &f.engine().persistentScene());
    std::vector<std::size_t> copies_seen, tracks_heard;
    // Runs once per frame from the Probe of the scene then active, so each vector gets one entry
    // per step.
    probe = [&] {
        copies_seen.push_back(f.engine().FindObjectsOfType<SoundManager>().size());
        tracks_heard.push_back(playing().size());
    };
    for (const char* scene : {"GamePlay", "MainMenu"}) {
        copies_seen.clear();
        tracks_heard.clear();
        // The load is put off to the end of the next frame. The old scene's probe therefore writes
        // the first entry, and the new scene's probe the other two.
        f.engine().LoadScene(scene);
        // The old scene's last frame, the new scene's first (with the copy), then its second.
        f.Step(3);
        EXPECT_EQ(copies_seen, (std::vector<std::size_t>{1, 2, 1})) << scene;
        EXPECT_EQ(tracks_heard, (std::vector<std::size_t>{1, 1, 1})) << scene;
        EXPECT_EQ(playing(), std::vector<AudioSource*>{kept->MusicSource.get()}) << scene;
        EXPECT_EQ(f.engine().FindObjectsOfType<SoundManager>().size(), 1u) << scene;
        EXPECT_EQ(&manager(), kept);
    }
}

TEST_F(Sound, TheEffectSourceFollowsTheMainCameraOfEachScene) {
    EXPECT_EQ(manager().SoundSource.get(), &cameraSource());
    EXPECT_FLOAT_EQ(cameraSource().volume, 0.8f);
    // The manager lives on while the first camera goes with its scene, so SoundSource has to be
    // found anew here.
    Enter("GamePlay");
    EXPECT_EQ(manager().SoundSource.get(), &cameraSource());
}

TEST_F(Sound, ButtonsClickOnTheEffectSource) {
    auto& o = f.Create("Play");
    auto& button = o.AddComponent<platform::Button>();
    o.AddComponent<ButtonSound>();
    f.Step();
    EXPECT_TRUE(button.Press());
    ASSERT_EQ(cameraSource().oneShots.size(), 1u);
    EXPECT_EQ(cameraSource().oneShots[0].clip, click);

    manager().ButtonClip = nullptr;  // optional: no clip, no click
    // Still the one entry from the first press, since the list keeps what was played before.
    button.Press();
    EXPECT_EQ(cameraSource().oneShots.size(), 1u);
}

TEST_F(Sound, TheLevelRunSwitchesTheEngineSoundAndTheMusic) {
    Enter("GamePlay");
    ASSERT_NE(vehicle(), nullptr);
    manager().SoundHandling(true);
    EXPECT_FLOAT_EQ(vehicle()->volume, 0.8f);
    manager().SoundHandling(false);
    EXPECT_FLOAT_EQ(vehicle()->volume, 0.0f);
    // Raises the volume to 0.8 again, so that the 0 read next can only come from LevelFail. The
    // same is done before LevelComplete.
    manager().SoundHandling(true);
    manager().LevelFail();
    EXPECT_FLOAT_EQ(vehicle()->volume, 0.0f);
    manager().SoundHandling(true);
    manager().LevelComplete();
    EXPECT_FLOAT_EQ(vehicle()->volume, 0.0f);

    // These calls act at once, with no step between. Switching on gives the saved 0.6, not the 0.4
    // of the driving track, which returns with the next frame's choice.
    manager().MusicHandling(false);
    EXPECT_FLOAT_EQ(music().volume, 0.0f);
    manager().MusicHandling(true);
    EXPECT_FLOAT_EQ(music().volume, 0.6f);
    manager().MusicHandling(false);
    f.Step();  // the per-frame choice sets the volume again
    EXPECT_NEAR(music().volume, 0.4f, 1e-5f);
}

class Sliders : public Sound {
  protected:
    // The Slider goes on first, so it is already there when SoundSlider is added. Registration and
    // the shown value need no frame: the first test below reads both without stepping.
    platform::Slider& AddSlider(soundEnum type) {
        auto& o = f.Create(type == soundEnum::Audio ? "SoundSlider" : "MusicSlider");
        auto& slider = o.AddComponent<platform::Slider>();
        o.AddComponent<SoundSlider>([type](SoundSlider& s) { s.Slidertype = type; });
        return slider;
    }
};

TEST_F(Sliders, ShownSlidersRegisterAndShowTheSavedVolumes) {
    auto& music_slider = AddSlider(soundEnum::Music);
    auto& sound_slider = AddSlider(soundEnum::Audio);
    EXPECT_FLOAT_EQ(music_slider.value(), 0.6f);
    EXPECT_FLOAT_EQ(sound_slider.value(), 0.8f);
    EXPECT_EQ(manager().music_slider.get(), &music_slider);
    EXPECT_EQ(manager().sound_slider.get(), &sound_slider);
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.6f) << "showing a slider changes nothing";
}

TEST_F(Sliders, MovingThemSavesAndAppliesTheVolumeWithoutAVehicleInTheMenu) {
    auto& music_slider = AddSlider(soundEnum::Music);
    auto& sound_slider = AddSlider(soundEnum::Audio);
    music_slider.SetValue(0.9f);
    sound_slider.SetValue(0.3f);
    EXPECT_FLOAT_EQ(f.engine().preferences().GetFloat("Music"), 0.9f);
    EXPECT_FLOAT_EQ(f.engine().preferences().GetFloat("Sound"), 0.3f);
    EXPECT_FLOAT_EQ(music().volume, 0.9f);
    EXPECT_FLOAT_EQ(cameraSource().volume, 0.3f);
    // The per-frame choice runs here and must use the new 0.9, not bring back the 0.6 saved in
    // SetUp.
    f.Step();
    EXPECT_FLOAT_EQ(music().volume, 0.9f);
}

TEST_F(Sliders, TheSoundSliderSetsTheDrivenVehicleInTheGameplayScene) {
    f.engine().LoadScene("GamePlay");
    // One step only builds the scene; its first frame has not run, so two managers exist when the
    // slider is added.
    f.Step();
    // Shown while this scene's copy of the manager still waits for its removal.
    auto& sound_slider = AddSlider(soundEnum::Audio);
    // Lets the copy go. The slider must then still reach the remaining manager, which passes 0.25
    // on to storage, camera and vehicle.
    f.Step(2);
    sound_slider.SetValue(0.25f);
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(cameraSource().volume, 0.25f);
    EXPECT_FLOAT_EQ(vehicle()->volume, 0.25f);
}

class ApplySoundTest : public Sound {};

TEST_F(ApplySoundTest, SourcesFollowTheSavedVolumesAndGoQuietWhenTheRunHalts) {
    struct Case {
        soundEnum type;
        bool only_in_gameplay;
        bool* flag;  // set for this case, if any
        float volume;
    };
    // These rows run in the menu, as no other scene is entered. With only_in_gameplay set, a
    // pause, a completed level or a failed one silences effects, while music keeps its 0.6 through
    // a pause. Without it effects stay at 0.8.
    const Case cases[] = {
        {soundEnum::Music, true, nullptr, 0.6f},
        {soundEnum::Music, true, &DataStorage::IsPause, 0.6f},
        {soundEnum::Audio, true, nullptr, 0.8f},
        {soundEnum::Audio, true, &DataStorage::IsPause, 0.0f},
        {soundEnum::Audio, true, &DataStorage::level_complete, 0.0f},
        {soundEnum::Audio, true, &DataStorage::Level_Fail, 0.0f},
        {soundEnum::Audio, true, &DataStorage::InBrakezone, 0.8f},
        {soundEnum::Audio, false, &DataStorage::IsPause, 0.8f},
        {soundEnum::Audio, false, &DataStorage::level_complete, 0.8f},
        {soundEnum::Audio, false, &DataStorage::Level_Fail, 0.8f},
        {static_cast<soundEnum>(7), true, nullptr, 0.123f},  // unknown kinds are left alone
    };
    for (const Case& c : cases) {
        // Clears the flag left by the row before. The saved volumes survive this, as the rows
        // still expect 0.6 and 0.8.
        DataStorage::ResetAll();
        if (c.flag) *c.flag = true;
        auto& o = f.Create("Source");
        // 0.123 matches no saved volume, so it shows both that known kinds were written and that
        // the unknown one was not.
        auto& source = o.AddComponent<AudioSource>([](AudioSource& s) { s.volume = 0.123f; });
        o.AddComponent<ApplySound>([&c](ApplySound& a) {
            a.SoundType = c.type;
            a.OnlyInGamePlay = c.only_in_gameplay;
        });
        f.Step();
        EXPECT_FLOAT_EQ(source.volume, c.volume)
            << "case " << (&c - cases) << " type " << static_cast<int>(c.type);
        f.engine().Destroy(o);
    }
}

}  // namespace
}  // namespace stunt::game
