// The real game as a separate process: a scratch installation (a copy of the
// executable with its data directory beside it, since the game finds its data
// next to itself), a private X server so that no other test's window can be
// mistaken for the game's, and a spawn that records standard output.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/private_x_server.h"
#include "tests/support/scratch_dir.h"

class ScratchInstall {
public:
    // Copies the built executable and, unless with_data is false, its data directory.
    explicit ScratchInstall(bool with_data = true);
    ScratchInstall(const ScratchInstall&) = delete;
    ScratchInstall& operator=(const ScratchInstall&) = delete;

    const std::string& Directory() const { return directory_.Path(); }
    std::string Executable() const { return Directory() + "/vorblin-tessels"; }
    std::string DataFile(const std::string& name) const { return Directory() + "/data/" + name; }
    void WriteDataFile(const std::string& name, const std::string& bytes) const;
    // The file's bytes, or "<missing>".
    std::string ReadDataFile(const std::string& name) const;

private:
    ScratchDir directory_{"vx-reliability"};
};

// Where the child's standard input comes from.
enum class Input { Closed, EndOfFile, Terminal };

class ChildProcess {
public:
    // Runs program with its arguments in directory, with extra environment
    // entries ("NAME=value"); standard output and error go to files in that
    // directory. With Input::Terminal the child's standard input is the slave
    // side of a new pseudo-terminal.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& directory, const std::vector<std::string>& environment, Input input);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return pid_; }
    bool Running();
    // Exit status, or -1000 after timeout_ms (the child is then killed).
    int Wait(int timeout_ms);
    std::string Output() const;
    std::string ErrorOutput() const;
    // Writes to the terminal the child reads (Input::Terminal only).
    void TypeOnTerminal(const std::string& text) const;
    // Hangs up the terminal: the child's next read ends.
    void CloseTerminal();

private:
    int pid_ = -1;
    int status_ = -1;
    bool exited_ = false;
    int terminal_ = -1;
    std::string output_path_;
    std::string error_path_;
};

// The asset files the game loads from its data directory.
const std::vector<std::string>& AssetFiles();
