// Golden replays of the rules: scripted key input over thousands of ticks
// through the real application under the harness, every tick's well, piece,
// scores and table, the sounds played and the score files saved, folded into
// one hash per script and compared with the hash committed below.
//
// A change that alters play in any way fails here. When the change is meant,
// print the new hashes (VX_PRINT_REPLAY_HASHES=1), review why each one moved,
// and commit them with the change that moved them.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_device.h"
#include "audio/sound.h"
#include "framework/app.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/pause.h"
#include "game/score_table.h"
#include "tests/game/harness.h"

namespace {

struct SourcePlay {
    ALuint source;
    ALint buffer;
};

// Every sound started since the last step, as OpenAL was asked to play it.
std::vector<SourcePlay>& SourcePlays() {
    static std::vector<SourcePlay> plays;
    return plays;
}

}  // namespace

// The one call through which every sound starts, wrapped at link time
// (-Wl,--wrap=alSourcePlay): recorded, then played for real. Playing a paused
// source only lets a sound go on after a pause; it starts none.
extern "C" void __real_alSourcePlay(ALuint source);
extern "C" void __wrap_alSourcePlay(ALuint source) {
    ALint buffer = 0;
    ALint state = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PAUSED) SourcePlays().push_back({source, buffer});
    __real_alSourcePlay(source);
}

namespace {

constexpr char NAMES_FILE[] = "score_names.dat";
constexpr char SCORES_FILE[] = "score_data.dat";
constexpr char PRINT_HASHES_VARIABLE[] = "VX_PRINT_REPLAY_HASHES";

// FNV-1a, 64 bits, over a serialisation that fixes every byte: ints as four
// bytes, least significant first, and texts prefixed with their length. The
// same play gives the same hash on every machine and compiler.
class PlayHash {
public:
    void Int(int32_t value) {
        uint32_t bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>(bits >> shift));
    }
    void Text(const std::string& text) {
        Int(static_cast<int32_t>(text.size()));
        for (char c : text) Byte(static_cast<uint8_t>(c));
    }
    uint64_t Value() const { return hash_; }

private:
    void Byte(uint8_t byte) {
        hash_ ^= byte;
        hash_ *= 0x100000001b3;
    }
    uint64_t hash_ = 0xcbf29ce484222325;
};

// The game's sounds in a fixed order, so that a play is named by its place
// here rather than by an OpenAL buffer number.
int SoundNumber(ALint buffer) {
    const c_Sound* sounds[] = {clearSound, spawnSound, rotateSound, gameOverSound, bonusSound};
    for (int i = 0; i < static_cast<int>(std::size(sounds)); ++i) {
        if (sounds[i] && sounds[i]->sample && static_cast<ALint>(sounds[i]->sample->buffer) == buffer)
            return i;
    }
    return -1;
}

int ChannelOf(ALuint source) {
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        if (audio_device->channels[channel].source == source) return channel;
    }
    return -1;
}

void HashSounds(PlayHash& hash) {
    hash.Int(static_cast<int32_t>(SourcePlays().size()));
    for (const SourcePlay& play : SourcePlays()) {
        hash.Int(ChannelOf(play.source));
        hash.Int(SoundNumber(play.buffer));
    }
    SourcePlays().clear();
}

void HashState(PlayHash& hash) {
    for (int column = 0; column <= WELL_COLUMNS; ++column) {
        for (int row = 0; row <= WELL_ROWS; ++row) hash.Int(board[column][row]);
    }
    for (int value : {pieceColumn, pieceRow, pieceBottom, pieceMiddle, pieceTop, tick, waitingForStart,
                      enteringName, score, finishedScore, clearsSinceBonus}) {
        hash.Int(value);
    }
    hash.Int(static_cast<int32_t>(randomSeed));
    hash.Text(playerName.ToUtf8());
    for (int entry = 1; entry <= SPARE_ENTRY; ++entry) {
        hash.Text(scoreNames[entry].ToUtf8());
        hash.Int(scoreValues[entry]);
    }
}

// A player made of dice: each tick, each held key may change, space may be
// hit and a character may be typed, with the chances of the script. The
// dice are the test's own, so they never touch the game's random sequence.
struct Script {
    const char* name;
    uint32_t seed;
    int ticks;
    // Chances per thousand ticks.
    int moveToggle;
    int downToggle;
    int space;
    int typing;
    // Taps of an arrow, pressed and released between two ticks.
    int taps;
    bool tableFull;
    uint64_t hash;
    friend void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }
};

class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    // True with a chance of per_mille in a thousand.
    bool Roll(int per_mille) { return Next() % 1000 < static_cast<uint32_t>(per_mille); }
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    uint32_t state_;
};

// Name characters, refused ones and the editing keys, Enter most often.
constexpr int TYPED[] = {'a', 'z', '7', '!', 'Q', ' ', CHAR_ENTER, CHAR_ENTER, CHAR_ENTER, 8, 127};

class Player {
public:
    Player(const Script& script, GameHarness& game) : script_(script), game_(game), dice_(script.seed) {}

    void Tick() {
        Toggle(KEY_LEFT, script_.moveToggle);
        Toggle(KEY_RIGHT, script_.moveToggle);
        Toggle(KEY_DOWN, script_.downToggle);
        if (dice_.Roll(script_.space)) {
            game_.PressKey(KEY_SPACE);
            game_.ReleaseKey(KEY_SPACE);
        }
        if (dice_.Roll(script_.typing)) game_.TypeChar(TYPED[dice_.Next() % std::size(TYPED)]);
        // Scripts without taps keep the dice they were committed with.
        if (script_.taps > 0) TapArrow();
    }

private:
    void TapArrow() {
        if (!dice_.Roll(script_.taps)) return;
        int key = dice_.Next() % 2 ? KEY_LEFT : KEY_RIGHT;
        if (held_[key]) return;
        game_.PressKey(key);
        game_.ReleaseKey(key);
    }

    void Toggle(int key, int per_mille) {
        if (!dice_.Roll(per_mille)) return;
        bool& held = held_[key];
        held = !held;
        if (held) {
            game_.PressKey(key);
        } else {
            game_.ReleaseKey(key);
        }
    }

    const Script& script_;
    GameHarness& game_;
    Dice dice_;
    bool held_[KEY_DOWN + 1] = {};
};

const std::string FULL_NAMES = "aaabbbcccdddeeefffggghhhiiijjj";
const std::string FULL_SCORES = "01000009000080000700006000050000400003000020000100";

struct Replay {
    uint64_t hash;
    int games;
    int saves;
    int pauses;
};

// How a pause comes: a pause key, or the window losing its focus.
enum class PauseWay { ESCAPE, P_KEY, FOCUS };
constexpr PauseWay PAUSE_WAYS[] = {PauseWay::ESCAPE, PauseWay::P_KEY, PauseWay::FOCUS};
constexpr int KEY_P = 'P';
constexpr int PAUSED_STEPS = 10;

void TapKey(GameHarness& game, int key) {
    game.PressKey(key);
    game.ReleaseKey(key);
}

// Pauses the game in play, after this tick's frame and before its update.
void PauseAfterFrame(GameHarness& game, PauseWay way) {
    if (way == PauseWay::FOCUS) {
        game.LoseFocus();
        for (int i = 0; i < PAUSED_STEPS; ++i) game.Step();
        game.RegainFocus();
        return;
    }
    // P would be a letter of the name being typed.
    TapKey(game, way == PauseWay::P_KEY && enteringName == 0 ? KEY_P : KEY_ESCAPE);
    game.UpdateOnly();
}

// One tick of the script with a pause in its middle: the frame, the pause,
// frames and updates that must change nothing, the resume key, the countdown,
// and the tick's own input, which the countdown's last update plays.
void TickWithPause(GameHarness& game, Player& player, PauseWay way, int& pauses) {
    game.RenderOnly();
    if (waitingForStart == 1) {
        player.Tick();
        game.UpdateOnly();
        return;
    }
    PauseAfterFrame(game, way);
    ASSERT_EQ(pauseState, PauseState::PAUSED);
    ++pauses;
    for (int i = 0; i < PAUSED_STEPS; ++i) game.Step();
    TapKey(game, KEY_ESCAPE);
    game.Step();
    for (int i = 1; i < COUNTDOWN_UPDATES; ++i) game.Step();
    ASSERT_EQ(pauseState, PauseState::COUNTING_DOWN);
    player.Tick();
    game.Step();
    ASSERT_EQ(pauseState, PauseState::RUNNING);
}

// Plays the script; with pause_every, the game is paused in every tick whose
// number is a multiple of it, in turn by each way of pausing.
Replay Play(const Script& script, int pause_every = 0) {
    std::vector<std::pair<std::string, std::string>> files;
    if (script.tableFull) files = {{NAMES_FILE, FULL_NAMES}, {SCORES_FILE, FULL_SCORES}};
    GameHarness game({}, files);
    game.Start();
    SourcePlays().clear();
    Player player(script, game);
    PlayHash hash;
    Replay replay{0, 0, 0, 0};
    for (int i = 0; i < script.ticks; ++i) {
        int waiting = waitingForStart;
        int entering = enteringName;
        if (pause_every > 0 && i > 0 && i % pause_every == 0) {
            TickWithPause(game, player, PAUSE_WAYS[i / pause_every % std::size(PAUSE_WAYS)], replay.pauses);
        } else {
            player.Tick();
            game.Step();
        }
        HashState(hash);
        HashSounds(hash);
        replay.games += waiting == 1 && waitingForStart == 0;
        replay.saves += entering == 1 && enteringName == 0;
    }
    hash.Text(game.Data().Read(NAMES_FILE));
    hash.Text(game.Data().Read(SCORES_FILE));
    replay.hash = hash.Value();
    return replay;
}

// The committed hashes: change one only in a reviewed commit that means to
// change play (see the top of this file).
const Script SCRIPTS[] = {
    {"DownHeldMostly", 1, 3000, 60, 5, 40, 120, 0, false, 0x7fc152c18e95ffbd},
    {"WanderingPlay", 2, 3000, 120, 60, 60, 80, 0, false, 0x34d68604a9b94b37},
    {"SlowFallNoDown", 3, 4000, 150, 0, 30, 50, 0, false, 0x6415706717f18578},
    {"FullTable", 4, 2500, 80, 20, 40, 100, 0, true, 0x837d1ee099881e77},
    // Every sideways move a tap shorter than a tick.
    {"QuickTaps", 5, 3000, 0, 40, 50, 80, 150, false, 0x23ddf93592ceb824},
};

class ReplayTest : public testing::TestWithParam<Script> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    }
};

TEST_P(ReplayTest, PlaysAsCommitted) {
    const Script& script = GetParam();
    Replay replay = Play(script);
    if (std::getenv(PRINT_HASHES_VARIABLE)) {
        std::printf("%s: 0x%016" PRIx64 " (%d games, %d saves)\n", script.name, replay.hash, replay.games,
                    replay.saves);
    }
    EXPECT_EQ(replay.hash, script.hash)
        << "The replay \"" << script.name << "\" no longer plays as committed: the rules, the score table, "
        << "the sounds or the saved files now behave differently for the same keys. If that change is "
        << "intended, updating the hash is a deliberate, reviewed step: rerun with " << PRINT_HASHES_VARIABLE
        << "=1, check why each hash moved, and commit the printed hashes in tests/game/replay_test.cpp "
        << "together with the change.";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReplayTest, testing::ValuesIn(SCRIPTS),
                         [](const auto& info) { return std::string(info.param.name); });

using PausedReplayTest = ReplayTest;

// A pause changes nothing of the play, however it comes and whenever: the
// script paused every 150 ticks, during play and during name entry, ends
// exactly as committed for the same script unpaused.
TEST_P(PausedReplayTest, PlaysAsUnpaused) {
    const Script& script = GetParam();
    Replay replay = Play(script, 150);
    EXPECT_EQ(replay.hash, script.hash);
    EXPECT_GE(replay.pauses, 5) << "too few pauses came during play";
}

INSTANTIATE_TEST_SUITE_P(Scripts, PausedReplayTest, testing::Values(SCRIPTS[1], SCRIPTS[4]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
