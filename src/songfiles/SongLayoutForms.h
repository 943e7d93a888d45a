#pragma once
// The layout operations the song's files and resolution change call, in one
// place: which binary layout form a file of a given format holds, and the
// scaling of a layout's ticks.

#include "base/QorStream.h"

#include <memory>

class TScoreData;

// Formats 4 and 5 hold the current layout form; older files the old one.
std::unique_ptr<TScoreData> ReadScoreDataOfFormat(TReader &reader);
// Every tick of the layout times the factor, rounded.
void ScaleScoreDataTicks(TScoreData &layout, double factor);
