/*
 * Forwards the style player's messages and channel silencing to the engine, on the port fixed at
 * construction.
 */
#include "styles/TEngineStyleOutput.h"

#include "engine/TMidiEngine.h"

void TEngineStyleOutput::Send(uint8_t status, uint8_t data1, uint8_t data2)
{
    FEngine.EngineSendShort(FPort, status, data1, data2);
}

void TEngineStyleOutput::AllNotesOff(uint8_t channel) { FEngine.EngineSilenceChannel(FPort, channel); }
