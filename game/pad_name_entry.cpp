#include "game/pad_name_entry.h"

#include "game/board.h"
#include "game/pad.h"
#include "game/score_table.h"
#include "host/key_codes.h"

namespace {

constexpr int NAME_CHAR_COUNT = static_cast<int>(NAME_CHARS.size());

bool NameFull() { return playerName.Length() >= NAME_LENGTH; }

// Up from no offer starts at the alphabet's first character, down at its last.
void StepOffer(int step) {
    if (NameFull()) return;
    int index =
        offeredNameChar == 0 ? (step > 0 ? -1 : 0) : static_cast<int>(NAME_CHARS.find(offeredNameChar));
    index = (index + step + NAME_CHAR_COUNT) % NAME_CHAR_COUNT;
    offeredNameChar = static_cast<int>(NAME_CHARS[index]);
}

// Accepting with nothing offered takes the first character, so A, A, A and
// Start save a name without a single step.
void AcceptOffer() {
    if (NameFull()) return;
    if (offeredNameChar == 0) offeredNameChar = static_cast<int>(NAME_CHARS[0]);
    playerName += String::FromChar(offeredNameChar);
    if (NameFull()) offeredNameChar = 0;
}

void TakeBackLast() {
    if (playerName.Length() == 0) {
        offeredNameChar = 0;
        return;
    }
    offeredNameChar = playerName[playerName.Length() - 1];
    playerName = playerName.Slice(0, playerName.Length() - 1);
}

// What the label shows is what is saved: an offered third character is
// accepted first.
bool CompleteForSaving() {
    if (playerName.Length() == NAME_LENGTH - 1 && offeredNameChar != 0) AcceptOffer();
    return NameFull();
}

}  // namespace

bool PadEntersName() { return enteringName == 1 && waitingForStart == 1 && score > 0; }

int PadNameEntryStep(int typed) {
    if (typed != 0) {
        offeredNameChar = 0;
        return typed;
    }
    if (!PadEntersName()) return 0;
    if (PadHit(JOY_UP)) StepOffer(1);
    if (PadHit(JOY_DOWN)) StepOffer(-1);
    if (PadHit(JOY_RIGHT) || PadHit(JOY_A)) AcceptOffer();
    if (PadHit(JOY_LEFT) || PadHit(JOY_B)) TakeBackLast();
    if (PadHit(JOY_START) && CompleteForSaving()) return CHAR_ENTER;
    return 0;
}

String NameOnScreen() {
    if (enteringName == 0 || offeredNameChar == 0 || NameFull()) return playerName;
    return playerName + String::FromChar(offeredNameChar);
}
