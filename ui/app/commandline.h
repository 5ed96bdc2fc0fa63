// kovra's own command line beyond a file to open: --export OUT IN.blg..., pictures and printed
// sheets of puzzle files without a window.
//
// Each input is opened the way the window opens a file named on its command line (the first
// paint resets the board, the read command reads the file, the next paint shows it), through the
// view's own read and paint; the states it leaves go to the export (export.h). Nothing is written
// unless every input was read; the output replaces OUT in one step.
#pragma once

#include "ui/picture/export.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace kovra::ui {

// Exit statuses; 64 and up follow the usual meanings for command-line tools.
enum ExportStatus : int {
    exportDone = 0,
    exportUnreadable = 3,   // an input could not be read (message 3)
    exportUsage = 64,
    exportCannotWrite = 73,
};

// Whether the command line asks for an export (or names one of its options) or the help, neither
// of which shows a window. Looked at before the QApplication exists, so the off-screen platform
// can be chosen and no display is needed.
bool windowlessCommandLine(int argc, char* argv[]);

// Flushes standard output and, when that or an earlier write failed (a full disk, a closed pipe),
// says so on standard error with the system's reason, as kovra-cli does after every command.
// Clear errno before writing, so the reason is the write's own.
bool standardOutputWritten();

// Before the QApplication exists, for a run that shows no window: Qt's complaint that the
// session has no runtime folder (a plain root shell) is dropped, since such a run never uses
// one; every other message passes.
void quietWindowlessMessages();

// --export, --page-size and --scale, for the program's one command-line parser.
void addExportOptions(QCommandLineParser& parser);

// Carries out the export the parsed command line asks for and returns its exit status; nothing
// when no export option was given, so the window starts.
std::optional<int> runExport(const QCommandLineParser& parser);

struct ExportRequest {
    ExportFormat format = ExportFormat::Pdf;
    QStringList inputs;
    QPageSize pageSize{QPageSize::A4};  // .pdf and .svg
    int scale = 1;                      // .png
    bool progress = false;              // a progress line on standard error
};

struct ExportResult {
    QByteArray bytes;        // the whole output file; empty when an input was unreadable
    QStringList unreadable;  // "path: why" for each input the read command could not read
};

// Reads every input and renders them in memory; writes nothing.
ExportResult renderExport(const ExportRequest& request);

}  // namespace kovra::ui
