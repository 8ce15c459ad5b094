// The game played with the first joystick, for each of the three layouts the
// host maps. Only what GLFW would report for the pad is made up: the host's
// own mapping turns it into framework buttons, which a real input device
// polls at the start of each tick, and the real rules act on them.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "framework/app.h"
#include "framework/input_device.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/rules.h"
#include "host/joystick.h"

namespace {

// A pad as GLFW reports it: its axis and button counts pick the layout; the
// GLFW numbers of the buttons the game uses differ from layout to layout.
struct PadLayout {
    const char* name;
    int axis_count;
    int button_count;
    int a, start, left, right, down;
};

const PadLayout LAYOUTS[] = {
    {"A", 6, 15, 11, 4, 2, 3, 1},
    {"B", 4, 19, 14, 3, 7, 5, 6},
    // The hat's buttons follow the pad's own buttons: up, right, down, left.
    {"C", 8, 16, 1, 9, 15, 13, 14},
};

// The host with one pad on the first port, its buttons as GLFW reports them.
class PadHost : public VxGame {
public:
    explicit PadHost(const PadLayout& layout)
        : axes(layout.axis_count, 0.0f), buttons(layout.button_count, GLFW_RELEASE) {}
    bool PollJoystick(int port, Array<float> x, Array<float> y, Array<float> z,
                      Array<bool> framework_buttons) override {
        if (port != 0) return false;
        return MapJoystick(axes.data(), static_cast<int>(axes.size()), buttons.data(),
                           static_cast<int>(buttons.size()), x, y, z, framework_buttons);
    }

    std::vector<float> axes;
    std::vector<unsigned char> buttons;
};

class GamepadTest : public testing::TestWithParam<PadLayout> {
protected:
    void SetUp() override {
        InitFrameworkGlobals();
        InitBoardGlobals();
        InitAssetGlobals();
        inputDevice = new c_InputDevice;
    }

    // One tick with these GLFW buttons down when it polls the pad; a button
    // passed to consecutive ticks stays held between them.
    void TickHolding(const std::vector<int>& glfw_buttons) {
        for (int number : glfw_buttons) host_.buttons[number] = GLFW_PRESS;
        inputDevice->BeginUpdate();
        UpdateTick();
        inputDevice->EndUpdate();
        for (int number : glfw_buttons) host_.buttons[number] = GLFW_RELEASE;
    }

    static void StartPlaying(int column, int row) {
        waitingForStart = 0;
        pieceColumn = column;
        pieceRow = row;
    }

    const PadLayout& pad_ = GetParam();
    PadHost host_{GetParam()};
};

TEST_P(GamepadTest, AAndStartStartAGameFromTheTitle) {
    for (int button : {pad_.a, pad_.start}) {
        waitingForStart = 1;
        TickHolding({});
        EXPECT_EQ(waitingForStart, 1);
        TickHolding({button});
        EXPECT_EQ(waitingForStart, 0) << button;
    }
}

TEST_P(GamepadTest, DPadMovesAndDropsThePiece) {
    StartPlaying(3, 4);
    TickHolding({pad_.left});
    EXPECT_EQ(pieceColumn, 2);
    TickHolding({pad_.right});
    TickHolding({pad_.right});
    EXPECT_EQ(pieceColumn, 4);
    tick = 3;
    TickHolding({pad_.down});
    EXPECT_EQ(tick, 0);
}

// A counts once per press, like the space bar, however long it is held.
TEST_P(GamepadTest, AWhilePlayingCyclesThePieceOncePerPress) {
    StartPlaying(3, 4);
    pieceTop = 1;
    pieceMiddle = 2;
    pieceBottom = 3;
    for (int i = 0; i < 3; ++i) TickHolding({pad_.a});
    EXPECT_EQ(std::make_tuple(pieceTop, pieceMiddle, pieceBottom), std::make_tuple(2, 3, 1));
    TickHolding({});
    TickHolding({pad_.a});
    EXPECT_EQ(std::make_tuple(pieceTop, pieceMiddle, pieceBottom), std::make_tuple(3, 1, 2));
}

// The pad starts the next game while the name is still being typed, as the
// space bar does, but types nothing into it.
TEST_P(GamepadTest, NameEntryStaysOnTheKeyboard) {
    waitingForStart = 1;
    enteringName = 1;
    playerName = String();
    TickHolding({pad_.a, pad_.start, pad_.left, pad_.right, pad_.down});
    EXPECT_EQ(waitingForStart, 0);
    EXPECT_EQ(enteringName, 1);
    EXPECT_EQ(playerName, String());
}

INSTANTIATE_TEST_SUITE_P(Layouts, GamepadTest, testing::ValuesIn(LAYOUTS),
                         [](const testing::TestParamInfo<PadLayout>& info) { return info.param.name; });

}  // namespace
