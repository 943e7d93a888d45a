#pragma once
// The controller pane's shape generator: curves of controller or pressure
// values across a loop range, and pitch-bend glides and ornaments on one
// note.  Each produces a list of insert records with part-relative ticks;
// the pane hands the list to its host as one controller-list edit, which
// replaces the events of that kind between the first and the last record.

#include "song/TCtrlMsg.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TConfigFile;

namespace shapes {

constexpr uint8_t StatusPolyPressure = 160;
constexpr uint8_t StatusController = 176;
constexpr uint8_t StatusChannelPressure = 208;
constexpr uint8_t StatusPitchBend = 224;
constexpr uint8_t EditInsert = 1;
constexpr int32_t PitchCentre = 8192;
constexpr int32_t PitchMaximum = 16383;
constexpr int32_t FullBend = 8191;
constexpr int CurveTableLast = 100;

// The curve tables, indexed 0..100, and the glide tables.
extern const std::array<double, 101> CurveT1;
extern const std::array<double, 101> CurveT2;
extern const std::array<double, 101> CurveT3;
extern const std::array<double, 10> GlideB10;
extern const std::array<double, 20> GlideA20;
extern const std::array<double, 3> GlideC3;
extern const std::array<double, 3> GlideD3;

// An amount with 8191 replaced by 8192, so a full downward bend reaches the
// bottom of the range.
constexpr int32_t Full(int32_t amount) { return amount == FullBend ? FullBend + 1 : amount; }

// A pitch-bend insert record: amount + 8192 limited to 0..16383, low seven
// bits in data byte 1, high seven in data byte 2.
TCtrlMsg PitchRecord(int32_t tick, int32_t amount);

// ---- curves
// The dialog's shape turned to run from start to end: 1..3 fall, 4..6 rise;
// equal values give 0 (nothing).
int OrientedCurveShape(int shape, int startValue, int endValue);
// The value at a table index for shapes 1..6; nothing for other shapes.
std::optional<int> CurveValue(int shape, int endValue, int startValue, int index);

struct TCurveRequest {
    int Shape = 0;      // as stored by the dialog (1..6, else nothing)
    int StartValue = 0; // 0..127
    int EndValue = 0;
    int32_t LoopStart = 0; // song ticks
    int32_t LoopEnd = 0;
    int32_t PartStart = 0;
    int32_t StepSetting = 4; // 0 counts as 1 tick
    uint8_t Status = StatusController;
    uint8_t Controller = 7;
};
std::vector<TCtrlMsg> GenerateCurve(const TCurveRequest &request);

// ---- ornaments
struct TOrnament {
    int Pattern = 1;       // 1..10, others give nothing
    int32_t Step = 1;      // ticks
    int32_t First = 4096;  // first interval amount
    int32_t Second = 4096; // second interval amount
};
// The step of setting 1231 (1 64th, 2 32nd, 3 16th, else 1 tick) at a
// resolution in ticks per quarter note.
int32_t OrnamentStepTicks(int stepSetting, int32_t ticksPerQuarter);
// The interval amount of an interval index (0 half tone, else whole tone).
int32_t IntervalAmount(int index);
// The amount at a tick offset: nothing off the step grid; on it the value
// for counter and the counter moves on.
std::optional<int32_t> OrnamentValue(const TOrnament &ornament, int32_t offset, int &counter);
std::vector<TCtrlMsg> GenerateOrnament(const TOrnament &ornament, int32_t noteTick, int32_t length);

// ---- glides
struct TGlide {
    int Shape = 0;         // 1..6, others give nothing
    int LengthSetting = 3; // 0 short, 1 medium, 2 long, else one tick per step
    bool AtNoteStart = true;
    int DepthSetting = 3; // 0 1/4, 1 1/2, 2 3/4, else full
};
int32_t GlideDepth(int depthSetting);
// Ticks of the placed events (step 1 of a glide).
std::vector<int32_t> PlaceGlideEvents(const TGlide &glide, int32_t noteTick, int32_t length, int32_t partLength);
// The amount at position i of n placed events.
int32_t ShapeGlideValue(const TGlide &glide, int i, int n);
std::vector<TCtrlMsg> GenerateGlide(const TGlide &glide, int32_t noteTick, int32_t length, int32_t partLength);

// Consecutive records with equal tick and data bytes become one.
void RemoveDuplicateEvents(std::vector<TCtrlMsg> &records);

// ---- drawn values
// A drawn record with its value as compared (pitch bend signed around 0).
struct TDrawnRecord {
    TCtrlMsg Record;
    int32_t Value = 0;
};
// Keeps the first record, every further one at least tickStep ticks and
// valueStep units away from the last kept one, and always the last, so the
// stroke's whole stretch is replaced.
std::vector<TCtrlMsg> ThinDrawnRecords(const std::vector<TDrawnRecord> &drawn, int32_t tickStep, int32_t valueStep);

// ---- the dialog's remembered choices, read where the generator runs
TOrnament LoadOrnament(TConfigFile &store, int32_t ticksPerQuarter);
TGlide LoadGlide(TConfigFile &store);

} // namespace shapes
