// The host's own file operations over a data directory of a test's choice,
// which takes the saved files too, as a build tree's writable one does.
#pragma once

#include <string>
#include <utility>

#include "host/game.h"
#include "runtime/text.h"

class DataDirHost : public VxGame {
public:
    explicit DataDirHost(std::string data_dir) : data_dir_(std::move(data_dir)) {}
    String ResolvePath(const String& path) override {
        for (const String& prefix : {String(U"talvex://data/"), String(U"talvex://saved/")}) {
            if (path.StartsWith(prefix)) {
                return String::From8Bit(data_dir_.c_str()) + String(U"/") + path.Slice(prefix.Length());
            }
        }
        return path;
    }

private:
    std::string data_dir_;
};
