/*
 * Drives the audio engine through a device that records calls instead of making sound, then once
 * through the SDL device. The fixture writes small sound files to a temporary directory, makes it
 * the only search path and installs the recorder. Tests call the shared engine and read the
 * outcome from the recorder or the log. As engine and search paths outlive a test, TearDown has to
 * restore both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RecordingAudioDevice.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::RecordingAudioDevice;

namespace {

// A short mono 16-bit PCM WAV of silence.
void writeWav(const fs::path& p, int samples) {
    // WAV fields are little-endian and these helpers copy the host's own byte order, so the header
    // is right on a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(p, std::ios::binary);
    // Two bytes per sample. For 2205 samples at 22050 Hz that is 4410 bytes, a tenth of a second,
    // and the RIFF size is 36 + 4410 = 4446, which leaves out the first 8 bytes of the 44-byte
    // header.
    uint32_t bytes = static_cast<uint32_t>(samples) * 2;
    o.write("RIFF", 4), u32(o, 36 + bytes), o.write("WAVEfmt ", 8), u32(o, 16), u16(o, 1), u16(o, 1);
    u32(o, 22050), u32(o, 44100), u16(o, 2), u16(o, 16), o.write("data", 4), u32(o, bytes);
    std::string zeros(bytes, '\0');
    o.write(zeros.data(), bytes);
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "trendora-au-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable string, and dir can be taken
        // from it only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        writeWav(dir / "buy.wav", 2205);
        writeWav(dir / "paris_street_loop.wav", 22050);
        // Plain text under a music name. The recorder accepts it because the file exists, while
        // the SDL test relies on it failing to decode.
        std::ofstream(dir / "paris_street.ogg") << "not really ogg";
        saved = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({dir.string()});
        auto dev = std::make_unique<RecordingAudioDevice>();
        // The engine takes ownership on the next line, so the plain pointer is fetched first. It
        // is valid only while this device stays installed.
        rec = dev.get();
        audio().setDevice(std::move(dev));
        // Installing a device passes the current volumes on to it, and those calls must not mix
        // with the ones a test counts.
        rec->clearCalls();
    }
    // Volumes live in the shared engine, so they go back to 1 for the next test.
    void TearDown() override {
        audio().end();
        audio().setBackgroundMusicVolume(1);
        audio().setEffectsVolume(1);
        engine::FileUtils::getInstance().setSearchPaths(saved);
        fs::remove_all(dir);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    fs::path dir;
    std::vector<std::string> saved;
    RecordingAudioDevice* rec = nullptr;
};

TEST_F(AudioTest, MusicCallsAreRecordedAndStateTracked) {
    audio().playBackgroundMusic("paris_street.ogg", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(rec->currentMusic(), "paris_street.ogg");
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    std::vector<std::string> ops;
    for (const auto& c : rec->calls()) ops.push_back(c.op);
    // The order matters as well as the set: each engine call reaches the device once.
    EXPECT_EQ(ops, (std::vector<std::string>{"playMusic", "pauseMusic", "resumeMusic", "stopMusic"}));
    EXPECT_TRUE(rec->calls()[0].loop);
}

TEST_F(AudioTest, EffectsGetIdsAndLoopsStayActiveUntilStopped) {
    unsigned once = audio().playEffect("buy.wav");
    unsigned loop = audio().playEffect("paris_street_loop.wav", true);
    EXPECT_GT(once, 0u);
    EXPECT_GT(loop, 0u);
    EXPECT_NE(once, loop);
    EXPECT_FALSE(rec->isEffectActive(once)) << "one-shot effects end by themselves";
    EXPECT_TRUE(rec->isEffectActive(loop));
    audio().pauseAllEffects();
    EXPECT_TRUE(rec->isEffectPaused(loop));
    audio().resumeEffect(loop);
    EXPECT_FALSE(rec->isEffectPaused(loop));
    audio().stopAllEffects();
    EXPECT_EQ(rec->activeEffectCount(), 0u);

    unsigned again = audio().playEffect("paris_street_loop.wav", true);
    audio().unloadEffect("paris_street_loop.wav");
    EXPECT_FALSE(rec->isEffectActive(again)) << "unloading stops what plays it";
    // Three plays in all: the one-shot, the first loop and the loop started again. Stopping
    // effects does not erase the record.
    ASSERT_EQ(rec->callsOf("playEffect").size(), 3u);
    EXPECT_EQ(rec->callsOf("playEffect")[0].file, "buy.wav");
}

// An effect that cannot play answers with id 0, which is why real ids are expected to be above 0.
TEST_F(AudioTest, MissingFilesAreLoggedAndPlayNothing) {
    engine::LogCapture log;
    EXPECT_EQ(audio().playEffect("nope.wav"), 0u);
    audio().playBackgroundMusic("nope_menu.ogg", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(log.contains("#MISSING_RESOURCE: nope.wav"));
    EXPECT_TRUE(log.contains("#MISSING_RESOURCE: nope_menu.ogg"));
    ASSERT_EQ(rec->calls().size(), 2u);
    EXPECT_FALSE(rec->calls()[0].found) << "the call is still recorded, marked as not found";
}

// Values are held to the range 0 to 1, so 1.5 becomes 1 and -2 becomes 0. The engine stores them
// itself, which lets it give 0.5 to a device that did not exist when the volume was set.
TEST_F(AudioTest, VolumesAreClampedAndCarriedToANewDevice) {
    audio().setEffectsVolume(1.5f);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    audio().setBackgroundMusicVolume(-2);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
    audio().setBackgroundMusicVolume(0.5f);
    auto dev = std::make_unique<RecordingAudioDevice>();
    auto* fresh = dev.get();
    audio().setDevice(std::move(dev));
    ASSERT_EQ(fresh->callsOf("setMusicVolume").size(), 1u);
    EXPECT_EQ(fresh->callsOf("setMusicVolume")[0].volume, 0.5f);
}

// The real mixer on SDL's dummy driver: loads and plays the file, and survives bad ones.
TEST_F(AudioTest, SdlDevicePlaysWavsAndToleratesBadFiles) {
    auto sdl = engine::createSdlAudioDevice();
    if (!sdl) GTEST_SKIP() << "no audio device could be opened";
    // This replaces the recorder, so rec must not be used from here on. The checks go through the
    // engine and the log.
    audio().setDevice(std::move(sdl));
    EXPECT_STREQ(audio().getDevice().deviceName(), "sdl");
    unsigned id = audio().playEffect("paris_street_loop.wav", true);
    EXPECT_GT(id, 0u);
    audio().pauseEffect(id);
    audio().resumeEffect(id);
    audio().stopEffect(id);
    audio().stopEffect(12345);  // unknown ids are ignored

    engine::LogCapture log;
    audio().playBackgroundMusic("paris_street.ogg", true);  // not a real Ogg file
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(log.contains("#AUDIO: cannot load music"));
    audio().unloadEffect("paris_street_loop.wav");
    // Ending the engine swaps in the null device, so getDevice still has something to return.
    audio().end();
    EXPECT_STREQ(audio().getDevice().deviceName(), "null");
}

}  // namespace
