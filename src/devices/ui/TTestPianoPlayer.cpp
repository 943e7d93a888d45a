/*
 * Turns mouse steps into note messages, with FLastKey carrying the key to silence from one call to
 * the next.
 */
#include "devices/ui/TTestPianoPlayer.h"

#include "engine/TMidiEngine.h"

namespace {
constexpr uint8_t NoteOn = 0x90;
}

void TTestPianoPlayer::Note(int port, uint8_t channel, int key, uint8_t velocity)
{
    if (FEngine && key >= 0 && key <= 127)
        FEngine->EngineSendShort(port, uint8_t(NoteOn + (channel & 0x0F)), uint8_t(key), velocity);
}

void TTestPianoPlayer::Press(int port, uint8_t channel, int key)
{
    if (key < 0)
        return;
    // A note-on with velocity 0 counts as note-off in MIDI; the first press sends one for
    // StartKey.
    Note(port, channel, FLastKey, 0);
    Note(port, channel, key, Velocity);
    FLastKey = key;
}

void TTestPianoPlayer::Move(int port, uint8_t channel, int key)
{
    if (key < 0 || key == FLastKey)
        return;
    Press(port, channel, key);
}

void TTestPianoPlayer::Release(int port, uint8_t channel)
{
    Note(port, channel, FLastKey, 0);
}
