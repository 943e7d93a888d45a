/*
 * Writes the instrument library to disk in one of two formats and turns a failed write into a
 * message box and a false result. Every save ends in SaveTo. Saving under a new name runs from the
 * dialog through SaveLibraryAsFile, which adopts the name only after the write has succeeded.
 */
#include "devices/ui/LibrarySave.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/FileDialogs.h"
#include "controls/FileFailureBox.h"
#include "devices/TInstrLib.h"
#include "engine/EngineBinding.h"

#include <QFileInfo>
#include <exception>

namespace {

constexpr int FormatText = 5;
constexpr int FormatBinary = 4;

// Exceptions derived from std::exception end here, so the callers need only test the result.
bool SaveTo(QWidget* owner, TInstrLib& library, const std::string& path, int version)
{
    try {
        SaveInstrumentLibrary(path, int16_t(version), library);
        return true;
    } catch (const std::exception& e) {
        ShowFileFailure(owner, ffSaveFile, path, e);
        return false;
    }
}

} // namespace

int LibrarySaveVersion(const TInstrLib& library)
{
    return library.DataVersion == 2 ? FormatBinary : FormatText;
}

bool SaveLibraryFile(QWidget* owner, TInstrLib& library)
{
    return SaveTo(owner, library, library.LibName, LibrarySaveVersion(library));
}

bool SaveLibraryAsFile(QWidget* owner, TInstrLib& library, QString fileName, int filterIndex)
{
    if (fileName.isEmpty())
        return false;
    // suffix() is the part after the last dot: "Live.v2" becomes "Live.v2.LBR", while "Live.LBR"
    // stays as it is.
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("lbr"), Qt::CaseInsensitive) != 0)
        fileName += QStringLiteral(".LBR");
    const std::string path = fileName.toStdString();
    if (!SaveTo(owner, library, path, filterIndex == 2 ? FormatBinary : FormatText))
        return false;
    // Set after the write, so that a failure leaves the next plain save aimed at the old file.
    library.LibName = path;
    if (ProgramSettings)
        ProgramSettings->SetString(Setting::LibraryPath.Id, path);
    return true;
}

bool SaveLibraryAs(QWidget* owner, TInstrLib& library)
{
    const QString folder = ProgramSettings ? QString::fromStdString(GetLastFolder(*ProgramSettings)) : QString();
    const QString title = QString::fromStdString(SaveDialogTitle) + QStringLiteral(" - Library");
    QString fileName;
    // Filters count from 1 in the order of the filter text below, which must therefore keep
    // version 5 first and version 4 second.
    int filterIndex = 1;
    if (!RunFileDialog(owner, QStringLiteral("lbr"),
                       QStringLiteral("Library Version 5 (*.lbr)|*.LBR|Library Version 4|*.lbr"), folder, title,
                       fileName, filterIndex, false, true, false, false))
        return false;
    return SaveLibraryAsFile(owner, library, fileName, filterIndex);
}
