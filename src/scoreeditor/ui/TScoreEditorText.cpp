// The syllables of a lyric, karaoke or chord text placed in the score one
// click after the other: the text tool hands the whole text in, the view
// takes the current syllable and steps on after each placement.

#include "scoreeditor/ui/TScoreEditorBase.h"

void TScoreEditorBase::SetLyricText(const std::string &text, int32_t position)
{
    EraseGhost();
    FLyricText = text;
    FSyllables.Split(text);
    FSyllables.FindAt(position);
    FSyllable = FSyllables.CurrentText();
}

bool TScoreEditorBase::NextSyllable()
{
    FSyllables.Next();
    FSyllable = FSyllables.CurrentText();
    return !FSyllable.empty();
}

std::string TScoreEditorBase::PreviousSyllable()
{
    FSyllables.Prev();
    FSyllable = FSyllables.CurrentText();
    return FSyllable;
}
