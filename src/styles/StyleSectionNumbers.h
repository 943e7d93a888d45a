#pragma once
// The style player numbers sections as kind + variation (intro 0, main 1,
// fill 2, ending 3; variation A 0, B 4, C 8, D 12; 12 the break, 13 Main D,
// 14 Fill D), while the CASM data keeps them in the order of
// StyleSectionNames.  Every conversion between the two goes through here.

#include <cstdint>
#include <string>

constexpr int PlayerSectionCount = 15;
constexpr int SetupSection = 15; // the "SETUP" marker's start entry

enum TStyleKind : uint8_t { skIntro = 0, skMain = 1, skFill = 2, skEnding = 3, skBreak = 12 };
enum TStyleVariation : uint8_t { svA = 0, svB = 4, svC = 8, svD = 12 };

constexpr int SectionIntroA = 0;
constexpr int SectionMainA = 1;
constexpr int SectionMainB = 5;
constexpr int SectionMainC = 9;
constexpr int SectionBreak = 12;
constexpr int SectionMainD = 13;
constexpr int SectionFillD = 14;

// The marker name of a player section 0..14, "SETUP" for 15.
const char *PlayerSectionMarker(int section);
// The player section of a marker text (exact comparison), SetupSection for
// "SETUP", -1 for any other text.
int PlayerSectionOfMarker(const std::string &text);
// Index into StyleSectionNames of a player section 0..14, and back.
int CtabIndexOfPlayerSection(int section);
int PlayerSectionOfCtabIndex(int ctabIndex);
