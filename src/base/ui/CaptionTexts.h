#pragma once
// Captions made of language texts on the Qt side.

#include <QString>

// The caption followed by "...", unless the language text brings its own.
QString WithDots(const QString& text);
