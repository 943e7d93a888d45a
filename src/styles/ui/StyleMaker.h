#pragma once
// Opens the style maker on a copy of a band style, modally.  While it is
// open the program runs at 96 ticks per quarter (the engine too) and the
// song window's undo works on the style maker's song; both come back when
// it closes.  The caller reloads its style afterwards: only saving writes
// files.

class QWidget;
class TMidiEngine;
class TStyleObject;
class TTapeForm;

void OpenStyleMaker(QWidget *parent, const TStyleObject &style, TTapeForm *tape, TMidiEngine *engine);
