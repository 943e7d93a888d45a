#pragma once
// The style preview's output through the MIDI engine.

#include "styles/TPreviewRecord.h"

class TMidiEngine;

class TEnginePreviewSink : public TPreviewSink {
public:
    explicit TEnginePreviewSink(TMidiEngine &engine) : FEngine(engine) {}
    void SendPacked(int port, uint32_t packed) override;

private:
    TMidiEngine &FEngine;
};
