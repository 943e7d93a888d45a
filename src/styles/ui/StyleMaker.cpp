/*
 * Puts the ticker and the engine on the style maker's resolution, runs the dialog, then restores
 * the value read at the start.
 */
#include "styles/ui/StyleMaker.h"

#include "engine/TMidiEngine.h"
#include "song/TTickerResolution.h"
#include "styles/ui/TStyleMakerDlg.h"

void OpenStyleMaker(QWidget *parent, const TStyleObject &style, TTapeForm *tape, TMidiEngine *engine)
{
    const uint16_t resolution = TickerResolution().Resolution;
    TickerResolution().SetResolution(StyleMakerTicksPerQuarter);
    if (engine)
        engine->EngineSetTickResolution(StyleMakerTicksPerQuarter);
    {
        // The inner block destroys the dialog before the old resolution returns.
        TStyleMakerDlg dlg(parent, tape, engine, nullptr);
        dlg.LoadStyle(style);
        dlg.exec();
    }
    // Every way out comes here: the song's resolution is back.
    TickerResolution().SetResolution(resolution);
    if (engine)
        engine->EngineSetTickResolution(resolution);
}
