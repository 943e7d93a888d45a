#pragma once
// File associations on a freedesktop system, for the current user only: per
// file kind a MIME type (a shared-mime-info package under XDG_DATA_HOME;
// ".mid" keeps the system's MIDI type) and a desktop entry, named in the
// interface language and showing the program's icon (installed into the
// user's icon theme folder), that opens the file with this program and is
// made the type's default with xdg-mime; update-desktop-database renews the
// "Open with" cache when it is installed.  Tools run through QProcess with
// argument lists, never through a shell; when a tool that is needed is
// missing, nothing is written.  Reading the rows parses the mimeapps.list
// files and desktop entries directly, without a process per row.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

struct TFileKindDef {
    const char* Label;       // "*.TSN"
    const char* Extension;   // ".tsn", as written
    const char* TypeId;      // "MV-TapeSong"
    const char* Description; // "MV-TapeSong"
    const char* MimeType;
    int NameText; // the kind as the interface language calls it
};
constexpr int FileKindCount = 5;
extern const std::array<TFileKindDef, FileKindCount> FileKinds;

struct TAssociation {
    bool Associated = false;
    QString Description;
    QString Command;
};

// How a tool is run: program, arguments -> exit code (-1 when it could not
// start); the error text of the tool, if any, in errorText.
using TToolRunner = std::function<int(const QString& program, const QStringList& args, QString& errorText)>;
TToolRunner DefaultToolRunner();
// Whether a tool is installed (on the PATH).
using TToolFinder = std::function<bool(const QString& program)>;
TToolFinder DefaultToolFinder();

class TFileAssociations {
public:
    explicit TFileAssociations(TToolRunner runner = DefaultToolRunner(), TToolFinder finder = DefaultToolFinder());

    TAssociation ReadAssociation(const TFileKindDef& kind) const;
    // Registers the kind for the program; an empty text on success, else
    // what failed (each step that failed, one a line).
    QString RegisterFileType(const TFileKindDef& kind, const QString& programPath) const;

    // The desktop entry's file name for a kind ("melvado-mv-tapesong.desktop").
    static QString DesktopFileName(const TFileKindDef& kind);
    // The entry's text for a kind and program.
    static QString DesktopEntry(const TFileKindDef& kind, const QString& programPath);
    // The program as the quoted first argument of an Exec line: '"', '`',
    // '$' and '\' escaped by the quoting rule and then by the string rule,
    // '%' doubled.
    static QString ExecArgument(const QString& programPath);
    // The icon's name in the theme, and the files it is installed as.
    static QString IconName();
    static QStringList IconFiles();
    static QString DataHome();
    static QString ConfigHome();

private:
    QString DefaultDesktopEntry(const QString& mimeType) const;
    QString MimeComment(const TFileKindDef& kind) const;
    QString MissingTools(const TFileKindDef& kind) const;
    void RunTool(const QString& program, const QStringList& args, QString& problem) const;
    TToolRunner FRun;
    TToolFinder FFind;
};
