// The options dialog as the user meets it, offscreen: opened with all its
// pages (the score pages the program puts into it among them), fonts and
// the 46 key rows; the slowest switch to any page (store and fill); OK (the
// swap and the "Layout.ini" and "MidiMap.ini" writes); and the five
// file-association rows read.  Goals: 150, 16, 100 and 100 ms.
#include "BenchClock.h"

#include "base/ProgramFolders.h"
#include "app/ScoreOptionPages.h"
#include "base/ProgramSettings.h"
#include "options/FileAssociations.h"
#include "options/TOptionenDialog.h"
#include "shell/ProgramStart.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    QApplication app(argc, argv);
    InitGlobalFolders();
    StartProgramBase();
    InstallScoreOptionPages();
    ProgramGlobals().NoteMapList = ReadNoteMaps(DefaultDrumMapLines());
    WriteDefaultDrumMapFile(DocumentsFolder + NoteMapFileName);

    constexpr int runs = 5;
    double open = 1e9, pageSwitch = 1e9, ok = 1e9;
    long firstOpenFaults = 0;
    for (int run = 0; run < runs; ++run) {
        const TStepMeter opening;
        TOptionenDialog dlg;
        dlg.SelectPage(opGeneralTop);
        dlg.show();
        for (int id : {opKaraoke, opGrid, opStaffSystem, opGlobalGraphics, opHelpLines, opKeys, opDrumMaps})
            dlg.SelectPage(id);
        dlg.SelectPage(opGeneral);
        QApplication::processEvents();
        open = std::min(open, opening.Ms());
        if (run == 0)
            firstOpenFaults = opening.Faults();
        // The slowest switch of this run: every page in turn, from the one
        // before it.
        double slowest = 0;
        for (QTreeWidgetItemIterator it(dlg.TreeView); *it; ++it) {
            const auto t0 = Clock::now();
            dlg.SelectPage((*it)->data(0, Qt::UserRole).toInt());
            QApplication::processEvents();
            slowest = std::max(slowest, MsSince(t0));
        }
        pageSwitch = std::min(pageSwitch, slowest);
        const auto t0 = Clock::now();
        dlg.CommitChanges();
        SaveNoteMapFile(DocumentsFolder + NoteMapFileName, ProgramGlobals().NoteMapList.get());
        ok = std::min(ok, MsSince(t0));
    }
    const TFileAssociations associations;
    double rows = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        for (const TFileKindDef& kind : FileKinds)
            associations.ReadAssociation(kind);
        rows = std::min(rows, MsSince(t0));
    }
    // The pages the first open touched first; later opens reuse them.
    std::printf("open_ms: %.1f\nopen_faults: %ld\npage_switch_ms: %.2f\nok_ms: %.1f\nassociations_ms: %.2f\n", open,
                firstOpenFaults, pageSwitch, ok, rows);
    EndProgramBase();
    return 0;
}
