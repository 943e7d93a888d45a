#pragma once
// Where the style player's messages go: one output device, short messages
// and the all-notes-off of one channel.  The program binds it to the MIDI
// engine; tests may record the calls.

#include <cstdint>

class TStyleOutput {
public:
    virtual ~TStyleOutput() = default;
    virtual void Send(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    virtual void AllNotesOff(uint8_t channel) = 0;
};
