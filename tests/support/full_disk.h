// A real full disk: a small tmpfs mounted over a directory for the object's
// life (tests run as root), holding the files given and then filled to the
// last page, so that every further write fails with ENOSPC. The directory's
// own files are hidden while it is mounted and come back unchanged.
#pragma once

#include <sys/mount.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class FullDisk {
public:
    FullDisk(const std::string& directory, const std::vector<std::pair<std::string, std::string>>& files)
        : directory_(directory) {
        mounted_ = mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_) return;
        for (const auto& [name, bytes] : files)
            std::ofstream(directory + "/" + name, std::ios::binary) << bytes;
        Fill();
    }
    ~FullDisk() {
        if (mounted_) umount(directory_.c_str());
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Mounted() const { return mounted_; }

private:
    // Unbuffered, so the last write fills what is left of the last page.
    void Fill() const {
        FILE* filler = std::fopen((directory_ + "/filler").c_str(), "wb");
        if (!filler) return;
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        std::fclose(filler);
    }

    std::string directory_;
    bool mounted_ = false;
};
