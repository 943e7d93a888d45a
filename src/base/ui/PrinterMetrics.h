#pragma once
// Gives the page metrics of the base library the current printer (CUPS
// through Qt): its resolution and the physical offsets of its printable
// area.

// Installs the provider; call once at start.
void InstallPrinterMetricsProvider();
