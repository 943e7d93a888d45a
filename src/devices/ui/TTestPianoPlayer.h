#pragma once
// The notes of a dialog's test keyboard: pressing sounds the key under the
// mouse (after silencing the last one), moving with the button held slides
// to the next key, releasing silences it.  Notes go straight to one port
// and channel of the engine; without an engine the keyboard is silent.

#include <cstdint>

class TMidiEngine;

class TTestPianoPlayer {
public:
    static constexpr int StartKey = 60;
    static constexpr uint8_t Velocity = 100;

    explicit TTestPianoPlayer(TMidiEngine* engine) : FEngine(engine) {}

    // A key below 0 (no key under the mouse) is ignored.
    void Press(int port, uint8_t channel, int key);
    void Move(int port, uint8_t channel, int key);
    void Release(int port, uint8_t channel);
    int LastKey() const { return FLastKey; }

private:
    void Note(int port, uint8_t channel, int key, uint8_t velocity);

    TMidiEngine* FEngine;
    int FLastKey = StartKey;
};
