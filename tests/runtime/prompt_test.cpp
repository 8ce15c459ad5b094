/*
 * Runs the probe program at PROMPT_PROBE as a child with its three standard streams on pipes,
 * types commands into its debug prompt, and compares both output streams and how it ended against
 * each case. The Probe constructor spawns the child. ReadLine may take output lines first, and
 * Finish must come last, since it sends the input, drains both pipes and reaps the child. Expected
 * streams repeat report() on output and HEADER on error once per report.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace {

// status is the exit code (0 to 255), or 1000 plus the signal number for a child killed by a
// signal.
struct Outcome {
    std::string out;
    std::string err;
    int status;
};

// The probe process with its three standard streams on pipes.
class Probe {
public:
    explicit Probe(std::vector<std::string> args) {
        // Ignoring SIGPIPE makes a write to a probe that has already exited fail with an error
        // instead of killing the test process.
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2], err[2];
        EXPECT_EQ(pipe(in) | pipe(out) | pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // The child keeps only descriptors 0, 1 and 2; if it also held in[1], its own standard
        // input would never reach end of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        args.insert(args.begin(), PROMPT_PROBE);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, PROMPT_PROBE, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops the child's ends, so reads on out_ and err_ see end of file once the
        // child exits.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }

    // One line of standard output, without its line feed.
    std::string ReadLine() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // Sends the input, closes standard input and waits for the end.
    Outcome Finish(const std::string& input) {
        if (!input.empty() && write(in_, input.data(), input.size()) < 0) {
            // The probe may have exited already; what it printed still counts.
        }
        close(in_);
        // Standard output is drained to end of file before standard error is read.
        Outcome outcome{ReadAll(out_), ReadAll(err_), -1};
        int status = 0;
        waitpid(pid_, &status, 0);
        // A death by signal 11 would read 1011 here, so the 255 the signal cases expect shows the
        // probe exited on its own.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        return outcome;
    }

private:
    static std::string ReadAll(int fd) {
        std::string text;
        char block[4096];
        for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) text.append(block, n);
        close(fd);
        return text;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
};

const std::string HEADER = "{{~~~~}}\n\n";

std::string report(const std::string& message) { return "Talvex Runtime Error : " + message + "\n\n"; }

TEST(DebugPrompt, CommandsAfterARuntimeError) {
    struct Case {
        std::string input;
        int reports;
        std::string err_tail;
        std::string out_tail;
        int status;
    };
    const std::string R = "Image already initialized";
    // Fields are the input, the number of reports, text added after the error and output streams,
    // and the status. In these cases end of input gives 255 and q gives 0. s, e, l and r repeat
    // the report, and ? lines print nothing. An unknown command is echoed between question marks
    // and ends with 255 even before q. Each @ line adds a line feed to the error stream. A q with
    // no line feed, or a 300-character line, counts as end of input.
    const Case cases[] = {
        {"", 1, "", "", 255},
        {"s\n", 2, "", "", 255},
        {"e\n", 2, "", "", 255},
        {"l\n", 2, "", "", 255},
        {"r\n", 2, "", "", 255},
        {"s\nq\n", 2, "", "", 0},
        {"q\n", 1, "", "", 0},
        {"?\n?anything\nq\n", 1, "", "", 0},
        {"x\n", 1, "", "????? x ?????", 255},
        {"xyz abc\nq\n", 1, "", "????? xyz abc ?????", 255},
        {"@0\nq\n", 1, "\n", "", 0},
        {"@(nil)\n", 1, "\n", "", 255},
        {"@0x12345678\n@0x7ffffffff000\nq\n", 1, "\n\n", "", 0},
        {"@not a pointer\nq\n", 1, "\n", "", 0},
        {"q", 1, "", "", 255},
        {std::string(300, 'q') + "\n", 1, "", "", 255},
    };
    for (const Case& c : cases) {
        Outcome outcome = Probe({"error", R}).Finish(c.input);
        std::string out, err;
        for (int i = 0; i < c.reports; ++i) {
            out += report(R);
            err += HEADER;
        }
        // The input is cut to 40 characters so the 300-character case stays readable.
        SCOPED_TRACE("input \"" + c.input.substr(0, 40) + "\"");
        EXPECT_EQ(outcome.out, out + c.out_tail);
        EXPECT_EQ(outcome.err, err + c.err_tail);
        EXPECT_EQ(outcome.status, c.status);
    }
}

TEST(DebugPrompt, AtSignShowsALiveObject) {
    // Kept as a named object so the printed address can be read before Finish.
    Probe probe({"object", "inspect me"});
    std::string address = probe.ReadLine();
    Outcome outcome = probe.Finish("@" + address + "\nq\n");
    EXPECT_EQ(outcome.out, report("inspect me"));
    EXPECT_EQ(outcome.err, HEADER + "+Object\n\n");
    EXPECT_EQ(outcome.status, 0);
}

TEST(DebugPrompt, EmptyErrorEndsQuietlyWithSuccess) {
    Outcome outcome = Probe({"error", ""}).Finish("");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
}

TEST(DebugPrompt, MessageCharactersAreCutToEightBits) {
    Outcome outcome = Probe({"wide"}).Finish("");
    // 0x141 and 0x1E9 become 'A' and 233, which the report encodes as UTF-8.
    EXPECT_EQ(outcome.out, report("A\xC3\xA9!"));
    // No input is sent, so end of input ends the prompt with 255.
    EXPECT_EQ(outcome.status, 255);
}

TEST(DebugPrompt, HardwareSignalsBecomeRuntimeErrors) {
    struct Case {
        int signal;
        std::string message;
    };
    const Case cases[] = {{SIGILL, "Illegal instruction"},
                          {SIGBUS, "Bus error"},
                          {SIGFPE, "Floating point exception"},
                          {SIGSEGV, "Memory access violation"}};
    for (const Case& c : cases) {
        Outcome outcome = Probe({"signal", std::to_string(c.signal)}).Finish("");
        EXPECT_EQ(outcome.out, report(c.message));
        EXPECT_EQ(outcome.err, HEADER);
        EXPECT_EQ(outcome.status, 255);
    }
}

}  // namespace
