// A private temporary directory for one test or one test process: its name is
// unique, so suites running side by side never share files, and it is removed
// with everything in it when the object goes, also after a failed assertion.
#pragma once

#include <sys/types.h>

#include <string>

class ScratchDir {
public:
    // A new directory "<prefix>-XXXXXX" in parent, by default the system's
    // temporary directory ($TMPDIR or /tmp); throws if it cannot be made.
    explicit ScratchDir(const std::string& prefix = "vx-test", const std::string& parent = "");
    // Removes the directory only in the process that made it: a death test's
    // child that exits through the same destructor must not take it away.
    // Permissions a test took away are given back first.
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    // The file's bytes, or "<missing>" when it does not exist.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
    pid_t owner_;
};
