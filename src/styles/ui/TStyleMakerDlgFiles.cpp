// The style maker's files: a new style, loading one from the style lists,
// saving, Save As into the user's styles and the unsaved-changes question.

#include "styles/ui/TStyleMakerDlg.h"

#include "base/DefaultStylesIni.h"
#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/SettingIds.h"
#include "base/StyleLinkFiles.h"
#include "base/TConfigFile.h"
#include "base/TStyleDir.h"
#include "base/ui/FileDialogs.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "sequencer/TEventForm.h"
#include "song/TPart.h"
#include "styles/BandStyleFile.h"

#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QPushButton>

namespace {

QString StyleMakerDlgFilesLang(int id, const char *def = ".E.") { return QString::fromStdString(GetLangText(id, def)); }

constexpr int QuestionCaption = 12152;
constexpr int ReadErrorCaption = 12150;
constexpr int ReadErrorText = 12249;
constexpr int SaveQuestionText = 12250;
constexpr int ExistsText1 = 12178;
constexpr int ExistsText2 = 12179;
constexpr int KindInform = 0;
constexpr int KindYesNoCancel = 3;
constexpr int KindYesNo = 4;
// Origin 3: Save asks for a file name.
constexpr uint8_t OriginAskName = 3;
// Set by SaveStyleAs, so that the next Save writes straight to FileName instead of asking again.
constexpr uint8_t OriginSavedAs = 2;
// The position in this list is the meter index handed to NewStyle, 0 for 5/4 up to 5 for 3/8, so
// the order must match the model's.
const char *const NewStyleItems[TStyleMakerModel::NewStyleMeters] = {"5/4 Style", "4/4 Style", "3/4 Style",
                                                                     "2/4 Style", "6/8 Style", "3/8 Style"};

// Cuts what follows the last dot if it is three or four characters long. "Waltz.sty" becomes
// "Waltz", while "Rock No.1" stays whole because only one character follows its dot.
std::string WithoutShortExtension(const std::string &name)
{
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && (name.size() - dot - 1 == 3 || name.size() - dot - 1 == 4))
        return name.substr(0, dot);
    return name;
}

} // namespace

// Returns true when the caller may replace or drop the current style: nothing was changed, the
// save worked, or the user gave the changes up.
bool TStyleMakerDlg::AskSaveChanges()
{
    if (!FModel.Style().Modified)
        return true;
    const int answer = ShowMessageBox(this, StyleMakerDlgFilesLang(QuestionCaption),
                                      StyleMakerDlgFilesLang(SaveQuestionText), KindYesNoCancel);
    // Save can come back without a written file, for instance when the file dialog is cancelled,
    // so a Yes alone is not enough to go on.
    if (answer == mrMsgOk)
        return Save() && !FModel.Style().Modified;
    if (answer == mrMsgNo) {
        FModel.Style().Modified = 0;
        return true;
    }
    return false;
}

void TStyleMakerDlg::ShowNewMenu()
{
    // NewStyle and LoadStyleFile replace the style without asking, so the question has to be
    // settled before the menu offers them.
    if (!AskSaveChanges())
        return;
    QMenu menu(this);
    for (int i = 0; i < TStyleMakerModel::NewStyleMeters; ++i)
        menu.addAction(QString::fromLatin1(NewStyleItems[i]), this, [this, i] { NewStyle(i); });
    menu.exec(NewStyleBtn->mapToGlobal(QPoint(0, NewStyleBtn->height())));
}

void TStyleMakerDlg::NewStyle(int meterIndex)
{
    // The origin is set after LoadStyle because it belongs on the model's own style, not on the
    // temporary one passed in. It makes the first Save go through SaveStyleAs.
    LoadStyle(*TStyleMakerModel::NewStyle(meterIndex));
    FModel.Style().Origin = OriginAskName;
    // A new style starts empty: its first events go in through the list.
    FEventList->ListBox()->setFocus();
}

void TStyleMakerDlg::ShowLoadMenu()
{
    if (!AskSaveChanges())
        return;
    QMenu menu(this);
    for (int d = 0; d < StyleLinkList().Count(); ++d) {
        const TStyleDir &dir = *StyleLinkList().Items(d);
        QMenu *sub = menu.addMenu(QString::fromStdString(dir.Name));
        for (int f = 0; f < dir.Count(); ++f) {
            // The action keeps its own copy of the path, since it runs after this loop has ended.
            const std::string path = dir.Items(f)->Path;
            QAction *a =
                sub->addAction(QString::fromStdString(dir.Items(f)->Name), this, [this, path] { LoadStyleFile(path); });
            a->setCheckable(true);
            // Ticks the entry whose path equals the current style's file name, character for
            // character.
            a->setChecked(path == FModel.Style().FileName);
        }
    }
    menu.exec(LoadStyleBtn->mapToGlobal(QPoint(0, LoadStyleBtn->height())));
}

bool TStyleMakerDlg::LoadStyleFile(const std::string &path)
{
    std::unique_ptr<TStyleObject> read;
    // The file is read into a separate object, so a failed read leaves the style being edited as
    // it was.
    if (!LoadBandStyle(path, read) || !read) {
        ShowFileError(ReadErrorCaption, ReadErrorText);
        return false;
    }
    LoadStyle(*read);
    // Set after LoadStyle so that it lands on the style now in the model, where Save looks for its
    // target.
    FModel.Style().FileName = path;
    return true;
}

void TStyleMakerDlg::ShowFileError(int captionId, int textId)
{
    ShowMessageBox(this, StyleMakerDlgFilesLang(captionId), StyleMakerDlgFilesLang(textId), KindInform);
}

bool TStyleMakerDlg::Save()
{
    const TPart *part = FModel.EditedPart();
    // The pattern takes over the part only if the part holds notes; with an empty part it is left
    // as it is here.
    if (FModel.EditedPattern() && part && part->Notes->Count() > 0)
        FModel.StorePartInPattern();
    TStyleObject &style = FModel.Style();
    // A new style, or one without a file, has no target yet, so Save hands over to SaveStyleAs and
    // returns its result.
    if (style.Origin == OriginAskName || style.FileName.empty())
        return SaveStyleAs();
    // After Save As the file chosen there, as for any loaded style.
    try {
        SaveBandStyle(style.FileName, style);
    } catch (const std::exception &e) {
        ShowFileFailure(this, ffSaveFile, style.FileName, e);
        return false;
    }
    return true;
}

bool TStyleMakerDlg::SaveStyleAs()
{
    TStyleObject &style = FModel.Style();
    const TPart *part = FModel.EditedPart();
    if (FModel.EditedPattern() && part && part->Notes->Count() > 0)
        FModel.StorePartInPattern();
    QString fileName = QString::fromStdString(WithoutShortExtension(style.Name));
    // Repeats until a free name is chosen or overwriting is confirmed; cancelling the file dialog
    // leaves with nothing changed.
    for (;;) {
        bool chosen = false;
        if (FAskFileName) {
            chosen = FAskFileName(fileName);
        } else {
            int filterIndex = 1;
            std::string folder = FStore ? FStore->GetString(Setting::StyleMakerSaveFolder, UserStylesFolder + "/")
                                        : UserStylesFolder + "/";
            QString name = QString::fromStdString(folder) + fileName;
            chosen = RunFileDialog(this, QStringLiteral("sty"), QStringLiteral("Melvado Style|*.STY"),
                                   QString::fromStdString(folder),
                                   StyleMakerDlgFilesLang(1007, "Save as") + QStringLiteral(" - Style"), name,
                                   filterIndex, false, false, false, false);
            fileName = name;
        }
        if (!chosen)
            return false;
        QFileInfo info(fileName);
        // Forces the extension: "Waltz.STY" and "Waltz.v2" both become "Waltz.sty". This comes
        // before the existence test, so that the test looks at the name really written.
        fileName = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".sty");
        if (!QFileInfo::exists(fileName))
            break;
        const QString text = StyleMakerDlgFilesLang(ExistsText1) + QLatin1Char(' ') + fileName + QLatin1Char(' ') +
                             StyleMakerDlgFilesLang(ExistsText2);
        if (ShowMessageBox(this, StyleMakerDlgFilesLang(QuestionCaption), text, KindYesNo) == mrMsgOk)
            break;
    }
    const std::string path = fileName.toStdString();
    // SaveBandStyle gets the style itself, so its name, file and origin are changed before the
    // write. The old values are kept to put them back if the write throws.
    const std::string oldName = style.Name, oldFile = style.FileName;
    const uint8_t oldOrigin = style.Origin;
    style.FileName = path;
    style.Name = QFileInfo(fileName).completeBaseName().toStdString();
    style.Origin = OriginSavedAs;
    try {
        SaveBandStyle(path, style);
    } catch (const std::exception &e) {
        // Nothing written: the style and the lists stay as they were.
        style.Name = oldName;
        style.FileName = oldFile;
        style.Origin = oldOrigin;
        ShowFileFailure(this, ffSaveFile, path, e);
        return false;
    }
    // The style joins the lists only after its file was written, so a failed save adds no entry.
    AddUserStyle(StyleLinkList(), style.Name, path);
    const std::string ini = DocumentsFolder + StylesIniFileName;
    // The style file already exists at this point, so a failure to write the list is shown but the
    // method still reports success.
    try {
        SaveStylesIni(ini, StyleLinkList());
    } catch (const std::exception &e) {
        ShowFileFailure(this, ffSaveFile, ini, e);
    }
    setWindowTitle(QStringLiteral("Style: ") + QString::fromStdString(style.Name));
    return true;
}
