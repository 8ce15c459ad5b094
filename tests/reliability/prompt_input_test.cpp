// What a runtime error does with each kind of standard input a player's
// machine can give the game: closed (started from a desktop launcher), at end
// of file, or a terminal that answers, stays silent or hangs up. The report
// always reaches standard output first; the process never hangs on input that
// cannot come.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/reliability/game_process.h"

namespace {

constexpr int EXIT_TIMEOUT_MS = 10000;
const std::string REPORT = "Talvex Runtime Error : Image already initialized\n\n";
const std::string HEADER = "{{~~~~}}\n";

struct PromptCase {
    const char* name;
    std::vector<std::string> arguments;
    Input input;
    // Typed on the terminal after the prompt appears; hung up afterwards when hang_up.
    std::string typed;
    bool hang_up;
    int status;
    std::string output;
};

const PromptCase PROMPT_CASES[] = {
    {"InputClosed", {"error", "Image already initialized"}, Input::Closed, "", false, 255, REPORT},
    {"InputAtEnd", {"error", "Image already initialized"}, Input::EndOfFile, "", false, 255, REPORT},
    {"TerminalQuits", {"error", "Image already initialized"}, Input::Terminal, "q\n", false, 0, REPORT},
    {"TerminalStepsThenQuits",
     {"error", "Image already initialized"},
     Input::Terminal,
     "s\nq\n",
     false,
     0,
     REPORT + REPORT},
    {"TerminalHangsUp", {"error", "Image already initialized"}, Input::Terminal, "", true, 255, REPORT},
    {"TerminalLineTooLong",
     {"error", "Image already initialized"},
     Input::Terminal,
     std::string(300, 'e') + "\n",
     true,
     255,
     REPORT},
    {"SignalWithInputClosed",
     {"signal", "11"},
     Input::Closed,
     "",
     false,
     255,
     "Talvex Runtime Error : Memory access violation\n\n"},
};

bool wait_for_prompt(ChildProcess& child) {
    for (int waited = 0; waited < EXIT_TIMEOUT_MS && child.Running(); waited += 20) {
        if (child.ErrorOutput().find(HEADER) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class PromptInputTest : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptInputTest, ReportsThenEndsAsTheInputDecides) {
    const PromptCase& c = GetParam();
    ScratchDir directory("vx-prompt");
    ChildProcess probe(PROMPT_PROBE, c.arguments, directory.Path(), {}, c.input);
    if (c.input == Input::Terminal) {
        ASSERT_TRUE(wait_for_prompt(probe)) << probe.ErrorOutput();
        if (!c.typed.empty()) probe.TypeOnTerminal(c.typed);
        if (c.hang_up) probe.CloseTerminal();
    }
    EXPECT_EQ(probe.Wait(EXIT_TIMEOUT_MS), c.status);
    EXPECT_EQ(probe.Output(), c.output);
    EXPECT_EQ(probe.ErrorOutput().rfind(HEADER, 0), 0u) << probe.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Inputs, PromptInputTest, testing::ValuesIn(PROMPT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
