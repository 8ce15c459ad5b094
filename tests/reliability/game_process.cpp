/*
 * Builds scratch installations and runs the game as a child process with a merged environment,
 * with standard output and error sent to files and standard input closed, at end of file or on a
 * new pseudo-terminal. Running and Wait share exited_ and status_, so the child is reaped once and
 * later calls return the stored status. Output and ErrorOutput reread the files on each call.
 */
#include "tests/reliability/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "game/asset_files.h"
#include "tests/support/sleep.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadFileOrMissing(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The "<missing>" marker keeps an absent file apart from an empty one.
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether one of the overrides names the same variable as entry.
bool Overridden(const std::string& entry, const std::vector<std::string>& overrides) {
    // The name keeps its '=', so "HOME=" cannot match an override of "HOMEDIR". An entry with no
    // '=' yields an empty name and is dropped whenever any override exists.
    std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& override : overrides) {
        if (override.rfind(name, 0) == 0) return true;
    }
    return false;
}

// A death by signal maps to 128 plus the signal, so signal 11 gives 139.
int DecodeStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ScratchInstall::ScratchInstall(bool with_data) {
    fs::copy_file(VX_GAME_EXECUTABLE, Executable());
    if (with_data) fs::copy(VX_GAME_DATA_DIR, Directory() + "/data", fs::copy_options::recursive);
    // Score files a developer keeps beside the built game are not the test's.
    for (const char* name : {"score_names.dat", "score_data.dat"}) fs::remove(DataFile(name));
}

void ScratchInstall::WriteDataFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(DataFile(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string ScratchInstall::ReadDataFile(const std::string& name) const {
    return ReadFileOrMissing(DataFile(name));
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const std::vector<std::string>& environment,
                           Input input)
    : output_path_(directory + "/stdout.txt"), error_path_(directory + "/stderr.txt") {
    // Overrides go first; inherited entries follow unless an override names the same variable.
    std::vector<std::string> entries = environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!Overridden(*entry, environment)) entries.emplace_back(*entry);
    }
    std::vector<char*> envp;
    // These pointers point into entries and words, which must not change until posix_spawn has
    // copied them.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs in directory, so its relative paths, including the output files, resolve
    // there.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    if (input == Input::Closed) posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    if (input == Input::EndOfFile) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (input == Input::Terminal) {
        // Close-on-exec: a child holding the master too would never see the hang-up.
        terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The slave can be opened by name only after grantpt and unlockpt.
        grantpt(terminal_);
        unlockpt(terminal_);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, ptsname(terminal_), O_RDWR, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // If the spawn fails, pid_ stays -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    // A timeout of 0 means a child still running at the first check is killed at once.
    if (pid_ > 0 && !exited_) Wait(0);
    if (terminal_ >= 0) close(terminal_);
}

bool ChildProcess::Running() {
    if (exited_) return false;
    int status = 0;
    // Any result other than pid_ counts as still running: WNOHANG returns 0 while the child lives.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    exited_ = true;
    status_ = DecodeStatus(status);
    return false;
}

int ChildProcess::Wait(int timeout_ms) {
    // Polls every 20 ms, so 10000 ms allows about 500 checks before SIGKILL. Status -1000 cannot
    // clash with a decoded status.
    for (int waited = 0; Running(); waited += 20) {
        if (waited >= timeout_ms) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            exited_ = true;
            status_ = -1000;
            break;
        }
        SleepMs(20);
    }
    return status_;
}

std::string ChildProcess::Output() const { return ReadFileOrMissing(output_path_); }

std::string ChildProcess::ErrorOutput() const { return ReadFileOrMissing(error_path_); }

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
    // Built once, on the first call, from the game's asset table.
    static const std::vector<std::string> files(std::begin(ASSET_FILES), std::end(ASSET_FILES));
    return files;
}
