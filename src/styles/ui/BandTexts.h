#pragma once
// The band windows' numbered texts as Qt strings.

#include "base/LanguageTexts.h"

#include <QString>

inline QString LangText(int id) { return QString::fromStdString(GetLangText(id, "")); }
