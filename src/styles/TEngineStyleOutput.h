#pragma once
// The style player's output on one port of the MIDI engine.

#include "styles/TStyleOutput.h"

class TMidiEngine;

class TEngineStyleOutput : public TStyleOutput {
public:
    TEngineStyleOutput(TMidiEngine &engine, int port) : FEngine(engine), FPort(port) {}
    void Send(uint8_t status, uint8_t data1, uint8_t data2) override;
    void AllNotesOff(uint8_t channel) override;

private:
    TMidiEngine &FEngine;
    int FPort;
};
