#pragma once
// The program settings by name: every id with its kind and its one default.
// Code that reads a setting goes through these definitions, so two readers
// of one id never disagree about its default.  Ids are grouped by area:
// 1000s program and windows, 1600s page, 2000-2117 hot keys, 3010-3160 font
// blocks of six ids, 7000s devices and MIDI.

#include "base/ProgramFolders.h"
#include "base/TConfigFile.h"

#include <cstdint>
#include <string_view>

template <class T>
struct TSettingDef {
    int32_t Id;
    T Default;
};

using TIntSetting = TSettingDef<int32_t>;
using TBoolSetting = TSettingDef<bool>;
using TRealSetting = TSettingDef<double>;
using TTextSetting = TSettingDef<std::string_view>;
using TCharSetting = TSettingDef<char>;

inline int32_t GetSetting(TConfigFile &store, const TIntSetting &s) { return store.GetInteger(s.Id, s.Default); }
inline bool GetSetting(TConfigFile &store, const TBoolSetting &s) { return store.GetBoolean(s.Id, s.Default); }
inline double GetSetting(TConfigFile &store, const TRealSetting &s) { return store.GetReal(s.Id, s.Default); }
inline std::string GetSetting(TConfigFile &store, const TTextSetting &s) { return store.GetString(s.Id, s.Default); }
inline char GetSetting(TConfigFile &store, const TCharSetting &s) { return store.GetChar(s.Id, s.Default); }

// Versions of the stores.
constexpr int32_t ProgramSettingsVersion = 998;
constexpr int32_t LanguageStoreVersion = 1212;
constexpr int32_t SongTemplateVersion = 12012;

namespace Setting {

// Program and windows.
constexpr int32_t MainWindowPlacement = 1001; // window item, default MainWindowDefault*
constexpr int32_t MainWindowDefaultWidth = 1250;
constexpr int32_t MainWindowDefaultHeight = 760;
// The MIDI file analyser: its placement (centred on the screen when
// missing) and the data panel's share of its height in percent.
constexpr int32_t MidiAnalyserPlacement = 1002;
constexpr int32_t MidiAnalyserDefaultWidth = 886;
constexpr int32_t MidiAnalyserDefaultHeight = 690;
constexpr TIntSetting MidiAnalyserDataShare{1901, 30};
// The style maker: its placement (at least 1074 x 650), its preview's
// chord switches and chord choices, and where Save As starts (empty: the
// user's styles folder).
constexpr int32_t StyleMakerPlacement = 1003;
constexpr int32_t StyleMakerMinWidth = 1074;
constexpr int32_t StyleMakerMinHeight = 650;
constexpr TBoolSetting StyleMakerToNextChord{5012, false};
constexpr TBoolSetting StyleMakerHarmonise{5013, false};
constexpr TIntSetting StyleMakerActChord{5014, 0};
constexpr TIntSetting StyleMakerNextChord{5015, 0};
constexpr TIntSetting StyleMakerNextDegree{5016, 0};
constexpr int32_t StyleMakerSaveFolder = 1070;
constexpr TTextSetting LanguageLetter{1007, "d"}; // only the first character counts
constexpr TIntSetting UndoDepth{1013, 9};         // steps a song's undo list keeps
constexpr int32_t LastFolder = 1057;              // the file dialogs' folder; default: DocumentsFolder
constexpr int32_t ScoreExportFolder = 1066; // the score's EMF and SVG exports; default: DocumentsFolder
constexpr int32_t SongFolder = 1068; // where new songs go and the last saved song's folder; default: DocumentsFolder
constexpr int32_t DeviceExportFolder = 1069; // device and text exports of the device editor; default: DocumentsFolder
constexpr TBoolSetting LargeToolbar{1115, true}; // 58 x 52 buttons with captions, else 42 x 42
constexpr TBoolSetting ShowPageMargin{1309, true};
// The score's page view draws its paper with the texture of 1311 (a file
// name; default: ProgramDataFolder + "Layout/Papier-Light.png").
constexpr TBoolSetting PaperTexture{1310, true};
constexpr int32_t PaperTextureFile = 1311;
// The score view's left panel and tool panel are shown.
constexpr TBoolSetting ScoreLeftPanel{1318, true};
constexpr TBoolSetting ScoreToolPanel{1319, true};
// The score window's palette boxes: open and left edge.  The multi-tool
// box's edge is kept 200 pixels left of where it stands.
constexpr TBoolSetting ScoreNotesBoxOpen{1320, true};
constexpr TIntSetting ScoreNotesBoxLeft{1321, 1};
constexpr TBoolSetting ScoreVoicesBoxOpen{1322, true};
constexpr TIntSetting ScoreVoicesBoxLeft{1323, 50};
constexpr TBoolSetting ScoreSymbolsBoxOpen{1326, true};
constexpr TIntSetting ScoreSymbolsBoxLeft{1327, 200};
constexpr TBoolSetting ScoreTextBoxOpen{1328, true};
constexpr TIntSetting ScoreTextBoxLeft{1329, 100};
constexpr TBoolSetting ScoreGraphicsBoxOpen{1332, true};
constexpr TIntSetting ScoreGraphicsBoxLeft{1333, 150};
// The last button used in the articulation or Vor palette.
constexpr TIntSetting LastArticulationButton{1338, 1};
// The printer last confirmed in the print dialog, by its name (an index
// into the system's list would move as printers come and go); empty or
// unknown: the system's default printer.
constexpr TTextSetting PrinterName{1028, ""};
// The view state a song opens with (the song window and the score tools
// write them back; a new or opened song starts from them).
constexpr TIntSetting SongOpenView{1110, 3}; // 2 tape view, 3 score view
constexpr TIntSetting SaveAsKind{1111, 1};   // the save dialog's last filter: 1 song, 2 MIDI, 4 style
constexpr TBoolSetting EventListOpen{1203, true};
constexpr TBoolSetting LowerPanelOpen{1212, true};
constexpr TIntSetting LowerPanelKind{1213, 1};       // 0 global pane, 1 key editor, 3 score panel, 5 band form
constexpr TIntSetting ControllerPaneKind{1236, 144}; // the key editor's controller data kind
// The tape view's panel sizes in 96-dpi pixels, shared by all songs; each
// height is never below its default.
constexpr TIntSetting GlobalPaneHeight{1200, 389};
constexpr TIntSetting KeyEditorHeight{1205, 320};
constexpr TIntSetting ScorePanelHeight{1652, 320};
constexpr TIntSetting BandFormHeight{5010, 320};
// The band window: transposition index 0..12, folder and style of the style
// lists, arrangement form (0 A, 1 B, 2 A-B, 3 A-B-A).
constexpr TIntSetting BandTransposition{5000, 0};
constexpr TIntSetting BandStyleFolder{5001, 0};
constexpr TIntSetting BandStyleIndex{5002, 0};
constexpr TIntSetting BandArrangementForm{5008, 0};
constexpr TIntSetting EventListWidth{5011, 262};
constexpr TIntSetting GlobalPaneShownView{1202, 1};    // 1 mixer, 2 tempo, 3 karaoke, 4 chords, 5 other
constexpr TIntSetting MixerExtraController{1240, 255}; // the mixer's extra controller number
constexpr TIntSetting AccordionTool1{1339, 1};         // push/pull
constexpr TIntSetting AccordionTool2{1340, 1};         // tab mark
constexpr TIntSetting SymbolPalette{1341, 1};
// Auto-save: the options page's item index of "1".."16" minutes (2 = 3
// minutes) and the folder of the auto-save files (empty: the program's
// default under the configuration folder).
constexpr TIntSetting AutoSaveMinutesIndex{1360, 2};
constexpr TTextSetting AutoSaveFolder{1361, ""};
// The product's web site for the Help menu; the item is disabled while it
// is empty.
constexpr TTextSetting WebSiteAddress{1362, ""};
constexpr TTextSetting GuitarChordLibrary{1443, ""}; // empty: documents folder + "GitLib.glb"
// The piano chord pictures' folder; empty: documents folder + "PianoChords/".
constexpr TTextSetting PianoChordFolder{1444, ""};
// The graphic palette's pictures: the folder of the open dialog (empty:
// the documents folder).
constexpr TTextSetting PictureFolder{1445, ""};
// The lyrics tool: its splitter's top (100-300) and its place on the
// screen (left and top of the window item; -1, -1: at the mouse).
constexpr TIntSetting TextToolSplitter{1314, 198};
constexpr int32_t TextToolPlacement = 1350;
// Sizes of new guitar and piano chord symbols.
constexpr TIntSetting GuitarSymbolSize{1440, 20};
constexpr TIntSetting PianoSymbolSize{1441, 100};
// The scale of a picture in its properties dialog, per cent.
constexpr TIntSetting PictureSymbolSize{1442, 100};
// New drawn areas of the score: two colours of their gradient, the frame's
// colour and width (0: no frame; 1430 follows it for older readers).
constexpr TIntSetting AreaFirstColour{1425, 0};
constexpr TIntSetting AreaSecondColour{1426, 0};
constexpr TBoolSetting AreaFilled{1427, true};
constexpr TIntSetting AreaFrameColour{1428, 0};
constexpr TIntSetting AreaFrameWidth{1429, 1};
constexpr TBoolSetting AreaFrameOn{1430, false};
// Keyboard move steps of symbols in the score: track symbols and global
// symbols, each plain and with Shift.
constexpr TIntSetting TrackSymbolStepShift{1370, 10};
constexpr TIntSetting TrackSymbolStep{1371, 5};
constexpr TIntSetting GlobalSymbolStepShift{1372, 20};
constexpr TIntSetting GlobalSymbolStep{1373, 10};
// The paper texture of the score views and its picture; empty: the one
// that ships.
constexpr TBoolSetting PaperBackground{1310, true};
constexpr TTextSetting PaperBackgroundPicture{1311, ""};
// The symbol macro library file; empty: "Macros.ini" in the settings folder.
constexpr TTextSetting MacroLibraryFile{1446, ""};

// Standard MIDI File import: what the reader takes from the file.
constexpr TBoolSetting SMFLoadNotes{1812, true};
constexpr TBoolSetting SMFLoadLyrics{1813, true};
constexpr TBoolSetting SMFLoadChords{1814, true};
constexpr TBoolSetting SMFLoadPrgChange{1815, true};
constexpr TBoolSetting SMFLoadPitchWheel{1816, true};
constexpr TBoolSetting SMFLoadCtrl{1817, true};
constexpr TBoolSetting SMFLoadSysex{1818, true};
constexpr TBoolSetting SMFLyricTabs{1819, true};
constexpr TBoolSetting SMFLoadMetaEvents{1820, true};
constexpr TBoolSetting SMFDeleteInfoLyrics{1821, true};

// Page setup, in print units of 1/600 inch.  The score layout owns these:
// a new layout's margins and system distance are the defaults here, and the
// printer's page record and the layout sets read the same ones.
constexpr TIntSetting PageLeftBorder{1600, 256};
constexpr TIntSetting PageRightBorder{1601, 236};
constexpr TIntSetting PageTopBorder{1602, 236};
constexpr TIntSetting PageBottomBorder{1603, 236};
constexpr TBoolSetting PagePortrait{1604, true};
constexpr TIntSetting PageHeader{1605, 590};
constexpr TIntSetting PageNextHeader{1606, 236};
constexpr TIntSetting PageFooter{1607, 236};
constexpr TIntSetting PageSystemDist{1608, 100};
constexpr TBoolSetting PageNumber{1609, true};

// Staff offsets of a new track's score.
constexpr TIntSetting TrackYFirst{1630, 85};
constexpr TIntSetting TrackYNext{1631, 140};
constexpr TIntSetting TrackYSec{1632, 160};
constexpr TIntSetting TrackYChord{1633, 25};
constexpr TIntSetting TrackYText{1634, 100};

// What the first staff of a new score layout shows.
constexpr TBoolSetting FirstStaffLyrics{1670, true};
constexpr TBoolSetting FirstStaffChords{1671, true};
constexpr TBoolSetting FirstStaffVerses{1672, false};
constexpr TBoolSetting FirstStaffParts{1673, false};
constexpr TBoolSetting FirstStaffPartsFromMeta{1674, false};
constexpr TBoolSetting FirstStaffRepeatEndings{1675, false};
constexpr TBoolSetting FirstStaffGuitarChords{1676, false};

// Chord-symbol spelling (see TChordNameStyle for the values).
constexpr TIntSetting ChordMaj7Style{1720, 0};
constexpr TIntSetting ChordMinorStyle{1721, 0};
constexpr TIntSetting ChordSusStyle{1722, 0};
constexpr TIntSetting ChordDimStyle{1723, 0};
constexpr TIntSetting ChordAugStyle{1724, 0};
constexpr TIntSetting ChordNinthStyle{1725, 0};
constexpr TIntSetting ChordPowerStyle{1729, 0};
constexpr TBoolSetting ChordSymbolFont{1726, true};  // chord symbols in the chord symbol font
constexpr TBoolSetting ChordGermanNames{1727, true}; // B natural named H

// The song analyser: the detail of its chord names (0 triads, 1 four-note
// chords, any other value full) and whether its options are shown.
constexpr TIntSetting AnalyserDetailLevel{1728, 1};
constexpr TBoolSetting AnalyserOptionsShown{1739, false};

// The accordion labelling tool starts on the current section, else on the
// whole track.
constexpr TBoolSetting HarmonicaToolSection{1395, true};

// MIDI file export: the export dialog's choices.
constexpr TBoolSetting SmfExportFormat1{1852, true}; // else format 0
constexpr TBoolSetting SmfExportNotes{1853, true};
constexpr TBoolSetting SmfExportLyrics{1854, true};
constexpr TBoolSetting SmfExportChords{1855, true};
constexpr TBoolSetting SmfExportPrgChange{1856, true};
constexpr TBoolSetting SmfExportBankSelect{1857, true};
constexpr TBoolSetting SmfExportPitchWheel{1858, true};
constexpr TBoolSetting SmfExportCtrl{1859, true};
constexpr TBoolSetting SmfExportSysex{1860, true};
constexpr TBoolSetting SmfExportLyricTabs{1861, false}; // lyric line breaks
constexpr TBoolSetting SmfExportMetaEvents{1863, true};
constexpr TBoolSetting SmfExportTrackEvents{1864, false}; // track names
constexpr TBoolSetting SmfExportCloseDlg{1865, false};    // close the dialog after the export
constexpr TBoolSetting SmfExportResetAllCtrl{1866, false};
constexpr TIntSetting SmfExportChordKind{1867, 0}; // 0 text event, 1 XF chord event

// Score layout: print section seeds, note spacing and note-layout rules.
constexpr int32_t PageWord = 1610;                // default "Seite" when LanguageLetter is "d", else "Page"
constexpr TIntSetting PagePaperType{1611, 2};     // 0 free size, 1 A5, 2 A4, 3 A3, 4 US letter, 5 US legal
constexpr TIntSetting PagePaperWidth{1612, 4960}; // A4
constexpr TIntSetting PagePaperHeight{1613, 7016};
constexpr TIntSetting PageLineLayout{1614, 2}; // 1, 2 or other: line layout mode 0, 1, 2
constexpr TTextSetting HeaderLeft1{1615, ""};
constexpr TTextSetting HeaderLeft2{1616, "Tempo:"};
constexpr TTextSetting HeaderRight1{1617, "Words and Music by"};
constexpr TTextSetting HeaderRight2{1618, ""};
constexpr TBoolSetting HeaderLeft1MusicFont{1619, false};
constexpr TBoolSetting HeaderLeft2MusicFont{1620, false};
constexpr TIntSetting TitleAlign{1621, 1};
constexpr TTextSetting FooterText{1622, "Printed by Melvado"};
constexpr TIntSetting HeaderSpaceBottom{1623, 188};
constexpr TIntSetting HeaderSpaceTop{1624, 212};
constexpr TBoolSetting SystemGroupAlways{1635, true};
constexpr TBoolSetting SystemEndRound{1636, false};
constexpr TBoolSetting SystemEndAlways{1637, false};
constexpr TBoolSetting SystemStartOpen{1638, false};
constexpr TBoolSetting StaffNamesFirstPage{1640, false};
constexpr TBoolSetting StaffNamesNextPages{1641, false};
constexpr TBoolSetting StaffNamesEveryLine{1642, false};
constexpr TIntSetting BarNumberKind{1643, 2};
constexpr TBoolSetting BarNumberFrame{1644, false};
constexpr TIntSetting NoteSpacingMode{2500, 1};
// The user-defined spacing table: widths 2501-2528, 2530-2532 (2529 unused)
// and the six line lengths 2600-2605; missing entries keep the mode's width.
constexpr int32_t SpacingWidthFirst = 2501;
constexpr int32_t SpacingLengthFirst = 2600;
constexpr TIntSetting NoteBestValue{4000, 2};
constexpr TIntSetting NoteMinValue{4001, 1};
constexpr TBoolSetting FillLastLine{4002, true};
constexpr TBoolSetting FreeLineDivision{4003, true};
constexpr TIntSetting BarsPerLine{4004, 4};
constexpr TIntSetting NoteScale{4005, 104}; // the note size x 50
constexpr TRealSetting StaffLineWidth{4008, 1.5};
constexpr TRealSetting BarLineWidth{4009, 3.0};
constexpr TRealSetting StemLineWidth{4010, 2.0};
constexpr TRealSetting BeamHeight{4011, 10.0};
constexpr TRealSetting PressBarHeight{4012, 7.0};
constexpr TBoolSetting EasyNotation{4050, true};
constexpr TBoolSetting EasyHalf{4051, true};
constexpr TBoolSetting EasyDottedOnBeat{4052, true};
constexpr TBoolSetting EasyDottedOffBeat{4053, false};
constexpr TBoolSetting EasyQuarterMid{4054, false};
constexpr TBoolSetting EasyEighthMid{4055, false};
constexpr TBoolSetting BeamGrouping{4060, false};
constexpr TBoolSetting BeamGroupingTwoBeats{4061, false};
constexpr TBoolSetting RestsInBeams{4071, false};
constexpr TBoolSetting RestsInBeamMiddle{4072, false};
constexpr TBoolSetting RestsInBeamStart{4073, false};
constexpr TBoolSetting SplitTripletRests{4080, false};
constexpr TBoolSetting DoubleDots{4081, false};
constexpr TBoolSetting SwingNotation{4082, false};
constexpr TIntSetting LyricsLineFactor{3116, 50}; // beside the lyrics font block 3110

// Score options: the accordion row-notation codes of the note heads.
constexpr TIntSetting NoteGlyphHalfThirdRow{1941, 110};
constexpr TIntSetting NoteGlyphHalfFourthRow{1942, 111};
constexpr TIntSetting NoteGlyphWholeThirdRow{1943, 110};
constexpr TIntSetting NoteGlyphWholeFourthRow{1944, 111};
constexpr TIntSetting NoteGlyphRowMarkThird{1945, 116};
constexpr TIntSetting NoteGlyphRowMarkOther{1946, 118};

// Hot keys: one integer per action, ids 2000 to 2117 (table in THotKeys).

// Font blocks: base id n holds the family name; n+1 size, n+2 bold,
// n+3 italic, n+4 underline, n+5 strike-out.
// The family of block 3010 is the program's default text font.
constexpr TTextSetting DefaultTextFont{3010, "Times New Roman"};

// The score editor's text tool: its font and colour.
constexpr TTextSetting TextToolFontName{3080, "Arial"};
constexpr TIntSetting TextToolFontSize{3081, 48};
constexpr TBoolSetting TextToolBold{3082, false};
constexpr TBoolSetting TextToolItalic{3083, false};
constexpr TBoolSetting TextToolUnderline{3084, false};
constexpr TBoolSetting TextToolFrame{3085, false};
constexpr TIntSetting TextToolValue{3086, 0};
constexpr TIntSetting TextToolColor{3087, 0};
// The free text's frame width (0: none); the fonts page's frame box sets 0 or at least 1.
constexpr TIntSetting TextToolFrameWidth{3088, 0};
// Free track texts (block 3070): frame, alignment (0 left, 1 centre, 2 right), colour.
constexpr TBoolSetting FreeTrackTextFrame{3075, false};
constexpr TIntSetting FreeTrackTextAlign{3076, 0};
constexpr TIntSetting FreeTrackTextColour{3077, 0};

// Devices and MIDI.  A device-name setting without a default here takes
// the current output or input device (OutputDeviceName / InputDeviceName)
// when it is read.
constexpr TTextSetting LibraryPath{7000, "...."}; // the device library's file
// Chase on relocate: volumes, tempo, controllers.
constexpr TIntSetting BandLoopRepeat{5009, 1}; // repeats of the band range's loop
constexpr TBoolSetting ChaseVolume{7010, true};
constexpr TBoolSetting ChaseTempo{7011, true};
constexpr TBoolSetting ChaseControllers{7012, true};
constexpr TIntSetting DeviceEditorPage{7014, 0}; // the device editor's last page
constexpr TIntSetting MtcFrameFormat{7017, 3};
constexpr int32_t MtcOutPortName = 7018; // empty at creation, output device name when applied
constexpr int32_t MtcInPortName = 7019;  // empty at creation, input device name when applied

constexpr int32_t MetronomeDevice = 7030; // default: current output device
constexpr TTextSetting MetronomeFamily{7031, "GM Drumset"};
constexpr TTextSetting MetronomeInstrument{7032, "Side Stick"};
constexpr TIntSetting MetronomeChannel{7033, 9};
constexpr TIntSetting MetronomeFirstVelocity{7034, 127};
constexpr TIntSetting MetronomeOtherVelocity{7035, 64};
constexpr TIntSetting MetronomeCountIn{7036, 2};
constexpr TBoolSetting MetronomeOn{7037, false};

constexpr int32_t ThruDevice = 7040; // default: current output device
constexpr TTextSetting ThruFamily{7041, "Piano"};
constexpr TTextSetting ThruInstrumentName{7042, "acoustic Grand Piano"};
constexpr TIntSetting ThruChannel{7043, 0};
constexpr TIntSetting ThruGain{7044, 0};
constexpr TBoolSetting ThruOn{7045, true};

// Taking a recording: latency compensation, quantising (the options in the
// quantiser's terms) and short-note removal.  No dialog writes them yet.
constexpr TBoolSetting RecordLatencyOn{7050, false};
constexpr TIntSetting RecordLatencyMs{7051, 0};
constexpr TBoolSetting RecordQuantize{7053, false};
constexpr TBoolSetting RecordQuantizeLengths{7054, false};
constexpr TBoolSetting RecordQuantizeStaccato{7055, false};
constexpr TBoolSetting RecordQuantizeAutoTriplets{7056, false};
constexpr TIntSetting RecordQuantizeGrid{7057, 0};
constexpr TIntSetting RecordQuantizeFineLengths{7058, 1};
constexpr TBoolSetting RecordQuantizeCloseGaps{7059, true};
constexpr TBoolSetting RecordRemoveShortNotes{7060, false};
constexpr TIntSetting RecordShortNoteValue{7061, 0}; // 0: shorter than a 32nd, else a 64th

// Remote-control notes: the key of each transport or step command.
constexpr TIntSetting RemoteKeyPlay{7080, 95};
constexpr TIntSetting RemoteKeyContinue{7081, 93};
constexpr TIntSetting RemoteKeyRecord{7082, 91};
constexpr TIntSetting RemoteKeyStepForward{7083, 94};
constexpr TIntSetting RemoteKeyStepBack{7084, 92};

// What a copy of a bar range takes (the dialog's copy and cut kinds other
// than the score range), and the same for a score range (kind 18).
constexpr TBoolSetting CopyPartEvents{7100, true};
constexpr TBoolSetting CopyTrackSymbols{7101, true};
constexpr TBoolSetting CopyChords{7102, true};
constexpr TBoolSetting CopyLyrics{7103, true};
constexpr TIntSetting CopyVerseChoice{7104, 0};
constexpr TBoolSetting CopyLayoutSymbols{7105, true};
constexpr TBoolSetting CopyTrackTexts{7106, true};
constexpr TBoolSetting SongCopyParts{7110, true};
constexpr TBoolSetting SongCopyKaraoke{7111, true};
constexpr TBoolSetting SongCopyChords{7112, true};
constexpr TBoolSetting SongCopyMeta{7113, true};
constexpr TBoolSetting SongCopySysex{7114, true};
constexpr TBoolSetting SongCopyTempo{7115, true};
constexpr TBoolSetting SongCopyKeys{7116, true};
constexpr TIntSetting BarPasteMode{7120, 0}; // 0 insert, 1 mix in, 2 overwrite
constexpr TBoolSetting BarPasteLyricsAsVerse{7121, false};
constexpr TIntSetting BarPasteLyricsVerse{7122, 0};
constexpr TBoolSetting ScoreCopyPartEvents{7140, true};
constexpr TBoolSetting ScoreCopyTrackSymbols{7141, true};
constexpr TBoolSetting ScoreCopyChords{7142, true};
constexpr TBoolSetting ScoreCopyLyrics{7143, true};
constexpr TIntSetting ScoreCopyVerseChoice{7144, 2};
constexpr TBoolSetting ScoreCopyLayoutSymbols{7145, true};
constexpr TBoolSetting ScoreCopyTrackTexts{7146, true};
// The note value and count of a time insertion or removal.
constexpr TIntSetting TimeShiftNoteValue{1237, 1};
constexpr TIntSetting TimeShiftCount{1238, 1};

// What a copy of a part range takes.
constexpr TBoolSetting PartCopyNotes{7130, true};
constexpr TBoolSetting PartCopySysex{7131, true};
constexpr TBoolSetting PartCopyLyrics{7132, true};
constexpr int32_t PartCopyStatusTable = 7133; // 256 flags, all false when missing
constexpr int32_t PartCopyKeyTable = 7134;    // 256 flags, all false when missing

// The sequencer grids: the velocity of new notes, shown and written by the
// controller pane's velocity slider.
constexpr TIntSetting NewNoteVelocity{1255, 90};

// The grid editor window: other selected parts behind the current one, the
// black-key row colour of both grids (0 teal, 1 silver, 2 green, 3 gray,
// 4 blue; written by the program options), automatic quantise, the
// quantise tools of note starts and lengths (1 off, 2 quarter ... 8
// thirty-second triplet) and the resolution tools of the key grid (used
// as 1-5) and the drum grid (used as 1-6).
constexpr TBoolSetting GridShowOtherParts{1250, true};
constexpr TIntSetting GridBlackKeyColour{1260, 0};
constexpr TBoolSetting GridAutoQuantise{1252, false};
constexpr TIntSetting GridQuantiseStart{1235, 3};
constexpr TIntSetting GridQuantiseLength{1251, 3};
constexpr TIntSetting KeyGridResolution{1254, 3};
constexpr TIntSetting DrumGridResolution{1253, 3};

// The file browser and the disk search.  The browser's favourite folders
// in button order 1-6; "..." is a favourite never set.
constexpr std::string_view UnsetFolder = "...";
constexpr TTextSetting BrowserFavourite1{1052, UnsetFolder};
constexpr TTextSetting BrowserFavourite2{1056, UnsetFolder};
constexpr TTextSetting BrowserFavourite3{1053, UnsetFolder};
constexpr TTextSetting BrowserFavourite4{1054, UnsetFolder};
constexpr TTextSetting BrowserFavourite5{1055, UnsetFolder};
constexpr TTextSetting BrowserFavourite6{1051, UnsetFolder};
constexpr TIntSetting BrowserFavouriteUsed{1101, 1}; // the favourite last opened, 1-6
constexpr TBoolSetting BrowserSortDescending{1102, true};
constexpr TIntSetting BrowserColumn1Width{1104, 180};
constexpr TIntSetting BrowserColumn2Width{1105, 70};
constexpr TIntSetting BrowserColumn3Width{1106, 180};
constexpr TIntSetting BrowserColumn4Width{1107, 120};
constexpr TIntSetting BrowserSplitter{1108, 248}; // left edge of the splitter
constexpr int32_t BrowserPlacement = 1109;        // window item, default BrowserDefault*
constexpr int32_t BrowserDefaultLeft = 28;
constexpr int32_t BrowserDefaultTop = 54;
constexpr int32_t BrowserDefaultWidth = 990;
constexpr int32_t BrowserDefaultHeight = 565;
constexpr TIntSetting BrowserSortColumn{1112, 1}; // 1-5; above 5 reads as 1
constexpr int32_t ScanPlacement = 1130;           // window item, centred 653 x 500 when missing
constexpr int32_t ScanDefaultWidth = 653;
constexpr int32_t ScanDefaultHeight = 500;
constexpr TIntSetting ScanTreeWidth{1131, 251};
constexpr TTextSetting ScanMask{1132, "*"};
// A folder that does not exist (so the stored "c:" of a Windows settings
// file) falls back to favourite 1101, else the documents folder.
constexpr TTextSetting ScanFolder{1133, "c:"};
constexpr TIntSetting ScanKind{1134, 0}; // 0 song, 1 band song, 2 style, 3 MIDI file
// The map picker draws accordion layouts with the treble rows downwards.
constexpr TBoolSetting LayoutPreviewUpright{1940, true};

// The start page, the new-song wizard and the library menus.
// The song templates' folder; default: DocumentsFolder + "Layout/"
// (GetTemplateFolder).
constexpr int32_t TemplateFolder = 1058;
// The help-line layout the page view shows: its index in the library, -1
// for none.
constexpr TIntSetting HelpLineLayout{1307, -1};
// The start page shortens long paths of the recent files.  The store keys
// an entry by id and kind, so the integer kept under the same id by the
// score options is a different entry.
constexpr TBoolSetting ShortenRecentPaths{1230, false};
constexpr TIntSetting RecentPathLimit{1029, 60}; // characters shown before shortening
// The harmonica layout the wizard's harmonica clef offers first.
constexpr TIntSetting WizardHarmonicaLayout{1316, 0};

// ---- the arrangement window
// Its zoom as a code: 96 quarter, 48 eighth, 24 sixteenth, anything else a
// thirty-second note per pixel.  The global pane reads it too.
constexpr TIntSetting ArrangementZoom{1280, 24};
// The part area's transparent view and the controller it draws.
constexpr TBoolSetting PartAreaTransparent{1211, true};
constexpr TIntSetting PartAreaController{1264, 7};
// What the arrangement's part roll draws besides the notes: part names,
// program changes, system-exclusive data and the controller lane.
constexpr TBoolSetting PartAreaShowNames{1261, true};
constexpr TBoolSetting PartAreaShowProgramChanges{1262, true};
constexpr TBoolSetting PartAreaShowSysex{1263, true};
constexpr TBoolSetting PartAreaShowController{1265, true};
// The score window's palettes shown while it holds the line view (the
// page view's are ScoreToolPanel).
constexpr TBoolSetting ScoreLineToolPanel{1650, true};
// The staff list's zoom index 0-4, shared with the score line view.
constexpr TIntSetting StaffListZoom{1651, 1};
// ---- end of the arrangement window
// The global pane's karaoke and chord text views: the chord transposition
// step and the two views' fonts and colours, shared with the options'
// karaoke page.  Sizes are six times the point size.  The colour pairs are
// read through ConfigGetColourPair (text id, background id + 1).
constexpr TIntSetting ChordTransposeStep{1219, 0}; // 0..12
constexpr TTextSetting KaraokeViewFontName{3090, "Arial"};
constexpr TIntSetting KaraokeViewFontSize{3091, 96};
constexpr TBoolSetting KaraokeViewBold{3092, false};
constexpr TBoolSetting KaraokeViewItalic{3093, false};
constexpr TBoolSetting KaraokeViewUnderline{3094, false};
constexpr TIntSetting KaraokeViewTextColour{3096, 0};
constexpr TIntSetting KaraokeViewBackColour{3097, 0xFFFFFF};
constexpr TTextSetting ChordViewFontName{3100, "DA5d Odizav"};
constexpr TIntSetting ChordViewFontSize{3101, 96};
constexpr TBoolSetting ChordViewBold{3102, false};
constexpr TBoolSetting ChordViewItalic{3103, false};
constexpr TBoolSetting ChordViewUnderline{3104, false};
constexpr TIntSetting ChordViewTextColour{3106, 0};
constexpr TIntSetting ChordViewBackColour{3107, 0xFFFFFF};
// The key editor's controller pane: the controller shown, and how densely
// drawn values are kept (least tick distance, least value change).  The
// tick distance 1221 is also the shape generator's curve step ("frei" = 0
// counts as 1 tick).
constexpr TIntSetting ControllerPaneController{1220, 7};
constexpr TIntSetting DrawnControllerTickStep{1221, 4};
constexpr TIntSetting DrawnControllerValueStep{1222, 1};
constexpr TIntSetting DrawnPitchTickStep{1224, 4};
constexpr TIntSetting DrawnPitchValueStep{1225, 1};
// The shape generator's choices: curve shape 1-6 (else none), glide shape,
// length (0 short, 1 medium, 2 long), start alignment, depth index, ornament
// pattern 1-10, ornament step (1 64th, 2 32nd, 3 16th), the page last used
// for pitch bend, and the two ornament intervals (0 half tone, 1 whole).
constexpr TIntSetting CurveShape{1223, 0};
constexpr TIntSetting GlideShape{1226, 0};
constexpr TIntSetting GlideLength{1227, 0};
constexpr TBoolSetting GlideAtNoteStart{1228, true};
constexpr TIntSetting GlideDepth{1229, 3};
// Stored apart from its neighbours: 1230 already holds the start page's
// shortened-paths switch, and one number for both would let an ornament
// choice switch the paths on.
constexpr TIntSetting OrnamentPattern{1239, 1};
constexpr TIntSetting OrnamentStep{1231, 0};
constexpr TIntSetting PitchShapePage{1232, 0};
constexpr TIntSetting OrnamentFirstInterval{1233, 0};
constexpr TIntSetting OrnamentSecondInterval{1234, 0};
// The velocity compressor: scope (0 marked notes, else the whole part), the
// hand-set range, the zone (-1 hand-set), the shift amount and the mode
// (0 compress, 1 expand, else shift).
constexpr TIntSetting CompressorScope{1270, 0};
constexpr TIntSetting CompressorMaximum{1271, 127};
constexpr TIntSetting CompressorMinimum{1272, 1};
constexpr TIntSetting CompressorZone{1273, 0};
constexpr TIntSetting CompressorShift{1274, 0};
constexpr TIntSetting CompressorMode{1275, 0};
// The key editor frame: the controller pane's height and the zoom choices
// (0-4, else 1 tick per pixel) for note tracks and for all other tracks.
constexpr TIntSetting ControllerPaneHeight{1209, 110};
constexpr TIntSetting NoteTrackZoomChoice{1281, 2};
constexpr TIntSetting OtherTrackZoomChoice{1282, 2};
// ---- the event list and its event values dialog
// The eight filter boxes: notes, program changes, lyrics, chord symbols,
// controllers and pressure, pitch bend, part sysex, tempo and song meta events.
constexpr TBoolSetting EventListNotes{1880, true};
constexpr TBoolSetting EventListPrgChg{1881, true};
constexpr TBoolSetting EventListLyrics{1882, true};
constexpr TBoolSetting EventListChords{1883, true};
constexpr TBoolSetting EventListCtrl{1884, true};
constexpr TBoolSetting EventListPitch{1885, true};
constexpr TBoolSetting EventListSysex{1886, true};
constexpr TBoolSetting EventListGlobal{1887, true};
// The copy increment in ticks; its default, the 32nd note at the current
// resolution, is computed where it is read (ReadCopyIncrement).
constexpr int32_t EventListCopyIncrement = 1889;
// The meta type last chosen in the event values dialog.
constexpr TIntSetting EventDlgMetaType{1890, 0};

} // namespace Setting

// The folder new songs are made in (setting 1068).
inline std::string GetSongFolder(TConfigFile &store) { return store.GetString(Setting::SongFolder, DocumentsFolder); }

// The folder the file dialogs start in (setting 1057).
inline std::string GetLastFolder(TConfigFile &store) { return store.GetString(Setting::LastFolder, DocumentsFolder); }

// The song templates' folder (setting 1058), ending with "/".
inline std::string GetTemplateFolder(TConfigFile &store)
{
    std::string folder = store.GetString(Setting::TemplateFolder, DocumentsFolder + "Layout/");
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
