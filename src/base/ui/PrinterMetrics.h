#pragma once
// Gives the page metrics of the base library the program's printer (CUPS
// through Qt): its resolution and the physical offsets of its printable
// area.  The program's printer is the system's default printer until the
// print dialog makes another one current.

#include <QPageSize>
#include <QPrinterInfo>
#include <QString>

// Installs the provider; call once at start.
void InstallPrinterMetricsProvider();

// The name of the program's printer; empty for the system's default.
QString ProgramPrinterName();
void SetProgramPrinterName(const QString &name);
// The program's printer: the named one while the system has it, else the
// default printer, else the first one; null without printers.
QPrinterInfo ProgramPrinterInfo();

// The paper size chosen in the printer's page settings; the given one
// until one was chosen.
QPageSize ProgramPrinterPageSize(const QPageSize &fallback);
void SetProgramPrinterPageSize(const QPageSize &size);
