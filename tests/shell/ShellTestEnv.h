#pragma once
// A fresh user for the shell's tests: HOME and the XDG folders in a
// temporary folder, the folders fixed, and (on request) the program objects
// started.  The environment of the process is restored afterwards.

#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "controls/TQORMessageDlg.h"
#include "shell/ProgramStart.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class TShellUser {
public:
    TShellUser()
    {
        Save("HOME");
        Save("XDG_CONFIG_HOME");
        Save("XDG_RUNTIME_DIR");
        setenv("HOME", Home().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Home() + "/.config").c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
        InitGlobalFolders();
    }
    ~TShellUser()
    {
        for (auto& [name, value, had] : FSaved) {
            if (had) setenv(name.c_str(), value.c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    std::string Home() const { return FDir.path().toStdString(); }

private:
    void Save(const char* name)
    {
        const char* v = getenv(name);
        FSaved.push_back({name, v ? v : "", v != nullptr});
    }
    QTemporaryDir FDir;
    struct TSaved {
        std::string Name, Value;
        bool Had;
    };
    std::vector<TSaved> FSaved;
};

// The program objects of a start and their end around a test.
class TStartedProgram : public TShellUser {
public:
    TStartedProgram() { Notices = StartProgramBase(); }
    ~TStartedProgram() { EndProgramBase(); }
    std::vector<std::string> Notices;
};
