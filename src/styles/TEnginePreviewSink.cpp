/*
 * Hands packed preview messages straight to the MIDI engine on the caller's port.
 */
#include "styles/TEnginePreviewSink.h"

#include "engine/TMidiEngine.h"

void TEnginePreviewSink::SendPacked(int port, uint32_t packed) { FEngine.EngineSendPacked(port, packed); }
