#pragma once
// The scaling of a layout's ticks when its song changes resolution.

class TScoreData;

// Every tick of the layout times the factor, rounded, the texts kept with
// a layout made in memory too.
void ScaleScoreDataTicks(TScoreData &layout, double factor);
