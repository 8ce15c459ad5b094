#include "tests/reliability/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The display number Xvfb reports through -displayfd once it accepts clients.
int read_display_number(int fd) {
    std::string digits;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') digits += c;
    return digits.empty() ? -1 : std::stoi(digits);
}

// Whether one of the overrides names the same variable as entry.
bool overridden(const std::string& entry, const std::vector<std::string>& overrides) {
    std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& override : overrides) {
        if (override.rfind(name, 0) == 0) return true;
    }
    return false;
}

int decode_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

PrivateXServer::PrivateXServer() {
    if (const char* display = getenv("DISPLAY")) previous_display_ = display;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    std::string fd_text = std::to_string(pipe_fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd_text, "-screen", "0", "640x640x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    int number = pid > 0 ? read_display_number(pipe_fds[0]) : -1;
    close(pipe_fds[0]);
    if (number < 0 && pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (number < 0) return;
    pid_ = pid;
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (previous_display_.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", previous_display_.c_str(), 1);
    }
}

ScratchInstall::ScratchInstall(bool with_data) {
    fs::copy_file(VX_GAME_EXECUTABLE, Executable());
    if (with_data) fs::copy(VX_GAME_DATA_DIR, Directory() + "/data", fs::copy_options::recursive);
    // Score files a developer keeps beside the built game are not the test's.
    for (const char* name : {"score_names.dat", "score_data.dat"}) fs::remove(DataFile(name));
}

void ScratchInstall::WriteDataFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(DataFile(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string ScratchInstall::ReadDataFile(const std::string& name) const { return read_file(DataFile(name)); }

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const std::vector<std::string>& environment, Input input)
    : output_path_(directory + "/stdout.txt"), error_path_(directory + "/stderr.txt") {
    std::vector<std::string> entries = environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!overridden(*entry, environment)) entries.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    if (input == Input::Closed) posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    if (input == Input::EndOfFile) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (input == Input::Terminal) {
        // Close-on-exec: a child holding the master too would never see the hang-up.
        terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        grantpt(terminal_);
        unlockpt(terminal_);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, ptsname(terminal_), O_RDWR, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exited_) Wait(0);
    if (terminal_ >= 0) close(terminal_);
}

bool ChildProcess::Running() {
    if (exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    exited_ = true;
    status_ = decode_status(status);
    return false;
}

int ChildProcess::Wait(int timeout_ms) {
    for (int waited = 0; Running(); waited += 20) {
        if (waited >= timeout_ms) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            exited_ = true;
            status_ = -1000;
            break;
        }
        sleep_ms(20);
    }
    return status_;
}

std::string ChildProcess::Output() const { return read_file(output_path_); }

std::string ChildProcess::ErrorOutput() const { return read_file(error_path_); }

void ChildProcess::TypeOnTerminal(const std::string& text) const {
    if (write(terminal_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("terminal write failed");
    }
}

void ChildProcess::CloseTerminal() {
    close(terminal_);
    terminal_ = -1;
}

const std::vector<std::string>& AssetFiles() {
    static const std::vector<std::string> files{
        "slk_pixmonsis2.png", "birds.png", "back.png",     "silokfont.png", "glint_font.png",
        "summ.wav",           "put.wav",   "remix.wav",    "gameover.wav",  "bonus.wav",
    };
    return files;
}
