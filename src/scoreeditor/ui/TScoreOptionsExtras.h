#pragma once
// The detail dialogs the notes and track options pages open in the score
// options dialog: the extended notation rules, the spacing values and the
// chord-symbol options, all shown by TD_ExtendetOptions.

class TScoreOption_Noten_Frame;
class TScoreOption_Spur_Frame;

void InstallExtendedDialogs(TScoreOption_Noten_Frame &notes, TScoreOption_Spur_Frame &tracks);
