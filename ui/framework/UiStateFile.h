#pragma once
// For whole-program tests: when VELUNDER_UI_STATE names a file, the main window writes there after
// every poll what the page in front shows (page, status line, power panels, menu), one
// "name=value" line each, replacing the file at once so that a reader never sees half of it.

#include <QString>

class CVelunderView;

class UiStateFile {
public:
    // Reads VELUNDER_UI_STATE; without it Write does nothing.
    UiStateFile();

    // One poll's state; the polls are numbered from 1 in the line "tick=N".
    void Write(int currentPage, const CVelunderView* front);

    // The lines Write puts in the file after the tick line.
    static QString Describe(int currentPage, const CVelunderView* front);

private:
    QString m_path;
    long long m_ticks = 0;
};
