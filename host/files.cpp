#include "host/game.h"

// Path resolution, whole-file loading and the saved-state file.

FILE* VxGame::OpenFile(const String& path, const String& mode) {
    String resolved = ResolvePath(path);
    if (resolved.Length() == 0) return nullptr;
    return std::fopen(resolved.To8Bit().c_str(), mode.To8Bit().c_str());
}

unsigned char* VxGame::LoadData(const String&, int*) { return nullptr; }
String VxGame::LoadTextFile(const String&) { return String(); }
String VxGame::LoadState() { return String(); }
int VxGame::SaveState(const String&) { return -1; }
