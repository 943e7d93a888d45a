#pragma once
// The engine's reports reach the main window as posted events: transport
// notifications (type 99: code and value) and incoming MIDI (type 1111: one
// packed short message).  The poster is called on the engine's threads and
// only posts; everything else happens on the GUI thread when the event is
// delivered.

#include "engine/EngineTypes.h"

#include <QEvent>
#include <QObject>

#include <atomic>

constexpr QEvent::Type EngineNotifyEventType = static_cast<QEvent::Type>(QEvent::User + 99);
constexpr QEvent::Type MidiInputEventType = static_cast<QEvent::Type>(QEvent::User + 1111);

class TEngineNotifyEvent : public QEvent {
public:
    TEngineNotifyEvent(int code, int32_t value) : QEvent(EngineNotifyEventType), Code(code), Value(value) {}
    const int Code;
    const int32_t Value;
};

class TMidiInputEvent : public QEvent {
public:
    explicit TMidiInputEvent(uint32_t packed) : QEvent(MidiInputEventType), Packed(packed) {}
    const uint32_t Packed;
};

// Engine notification codes the main window acts on.
enum : int {
    enSongEnd = 101,
    enPlayEnd = 102,
    enRecordingEnd = 110,
    enInputLevel = 111,
    enTempoChanged = 130,
    enMixerController = 131,
    enPressStop = 134,
    enTrackVolumes = 135,
    enEngineError = 307,
};

class TEngineEventPoster : public TEngineNotifier, public TEngineInputReceiver {
public:
    explicit TEngineEventPoster(QObject* target) : FTarget(target) {}
    void EngineNotify(int code, int32_t value) override;
    void EngineInput(uint32_t packedMsg) override;
    // Events posted so far (for tests and diagnostics).
    int PostedCount() const { return FPosted.load(); }

private:
    QObject* FTarget;
    std::atomic<int> FPosted{0};
};
