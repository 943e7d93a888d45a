#pragma once
// The files the user opened, newest first and without duplicates, kept in
// "FileHistory.ini" as blocks of four lines:
//   [Items] / "  LastOpenDate=" date / "  FileName=" path / [/Items]
// Lines end with CR LF.  Paths are written as UTF-8; a line that is not
// valid UTF-8 is read as Windows-1252 (files of older versions).

#include "base/TQorList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

constexpr const char *RecentFilesFileName = "FileHistory.ini";

enum TFileStatus : uint8_t { fsNotSet = 0, fsExists = 1, fsMissing = 2, fsNotChecked = 3 };

class TFileItem {
public:
    std::string LastOpenDate = "..";
    std::string StatusText;
    std::string FileName;
    uint8_t Status = fsNotSet;
};

class TFileList : public TQorList<TFileItem> {
public:
    // Entries loaded after this many are not checked for existence.
    static constexpr int CheckedOnLoad = 100;

    void AddRecentFile(const std::string &fileName);
    void RefreshStates();
    // Empty when the index is at or past the end (or negative).
    std::string GetFileName(int index) const;
    std::string GetNewestFileName() const { return GetFileName(0); }

    // DocumentsFolder + "FileHistory.ini", else ConfigFolder + the same;
    // with neither the list stays as it is.
    void LoadHistory();
    void LoadHistoryFrom(const std::string &path);
    // The same from the file's text.
    void LoadHistoryText(std::string_view text);
    // Writes DocumentsFolder + "FileHistory.ini" safely; EFileError on
    // failure.
    void SaveHistory() const;
    // Written as soon as the list changed, so that a crash keeps the files
    // opened since the start; false when it could not be written (the write
    // at the program's end reports that).
    bool TrySaveHistory() const;
    void SaveHistoryTo(const std::string &path) const;

private:
    int IndexOfName(const std::string &fileName) const;
};

// The program-wide list; created and freed with the program-wide objects.
extern std::unique_ptr<TFileList> RecentFiles;

// Today's date in the user's short date format.
std::string TodayShortDate();
// The file's modification date and time as text; empty when it is missing.
std::string FileModificationText(const std::string &path);
