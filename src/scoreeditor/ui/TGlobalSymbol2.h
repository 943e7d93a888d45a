#pragma once
// The properties of one guitar chord diagram or picture on a score page:
// position (and for a picture size) in millimetres and the scale; for a
// diagram its chord, which the chord chooser changes; for a picture its
// file, which a file dialog changes.  It edits the object it is given on
// OK only; the caller records the change.

#include <QDialog>

#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TFreeDrawGuitarObject;
class TFreeDrawMainObject;
class TFreeDrawPictureObject;

class TGlobalSymbol2 : public QDialog {
    Q_OBJECT
public:
    explicit TGlobalSymbol2(QWidget *parent = nullptr);

    void SetupChordProperties(const TFreeDrawGuitarObject &object, int scale);
    void StoreChordProperties(TFreeDrawGuitarObject &object) const;
    void SetupPictureProperties(const TFreeDrawPictureObject &object, int scale);
    // Kind 3 pictures keep their scale in setting 1442, kind 6 in 1441.
    void StorePictureProperties(TFreeDrawPictureObject &object) const;
    void StorePicture6Properties(TFreeDrawPictureObject &object) const;
    // Takes a picture file as the load button would.
    void TakePictureFile(const QString &file);
    // The chord chooser's choice as the change button takes it.
    void TakeChord(const std::string &name, const std::string &code);
    const std::string &ChordCode() const { return FChordCode; }

    // Shows the dialog for a diagram or picture and stores it back on OK;
    // true then.
    static bool EditObject(QWidget *owner, TFreeDrawMainObject &object);

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *LeftEdit = nullptr, *TopEdit = nullptr, *WidthEdit = nullptr, *HeightEdit = nullptr;
    QLabel *WidthLabel = nullptr, *HeightLabel = nullptr;
    QLabel *Label1 = nullptr;
    QSpinBox *TextSizeSpin = nullptr;
    QGroupBox *ChordGroupBox = nullptr;
    QLineEdit *AkkordEdit = nullptr;
    QPushButton *ChordChangeButton = nullptr;
    QLabel *GitiImage = nullptr;
    QGroupBox *PictureGroupBox = nullptr;
    QLabel *PictureImage = nullptr;
    QLabel *StaticText = nullptr;
    QPushButton *LoadBttn = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

private:
    void ChordChangeButtonClick();
    void LoadBttnClick();
    void DrawDiagram();
    void StorePicture(TFreeDrawPictureObject &object, int settingId) const;

    std::string FChordCode;
    QString FSizeLabel;
};
