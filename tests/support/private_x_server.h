// An Xvfb of the test's own, for tests that need a screen of a given size or
// X resources (such as Xft.dpi) that no other test may see, or must be sure
// that no other test's window is mistaken for theirs.
#pragma once

#include <string>

// DISPLAY points at the server for as long as it lives.
class PrivateXServer {
public:
    // A screen of "WIDTHxHEIGHT" pixels at 24 bits.
    explicit PrivateXServer(const std::string& screen_size = "640x640");
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    bool Running() const { return pid_ > 0; }
    // Merges resource lines ("Xft.dpi: 192") into the server's database with
    // xrdb, as a desktop session does; whether xrdb succeeded. Clients read
    // the database when they connect.
    bool MergeResources(const std::string& lines);

private:
    int pid_ = -1;
    std::string previous_display_;
};
