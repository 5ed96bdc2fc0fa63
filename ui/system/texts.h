// Japanese for what the window would otherwise show in English: the texts Qt's Japanese catalogue
// lacks in the dialogs the window opens, the page setup's sample page, the file dialog's size
// units, and the file layer's own reasons. The command line (--help, --export's messages) stays
// English, as kovra-cli's does.
#pragma once

#include <QString>

#include <string>

class QApplication;
class QFileDialog;
class QTreeView;

namespace kovra::ui {

// Qt's Japanese catalogue, the texts it lacks, and a Japanese sample page in every page setup.
// Installed once, when a window is about to be shown: a run that only prints or exports never
// loads the catalogue, and speaks English.
void installJapaneseTexts(QApplication& application);

// A file dialog as the window opens one (read, save, export): sizes in Japanese units, puzzle
// files' type named where the desktop does not know it, and the detail view's name column at
// least 20 digits wide (beside the icon) at any width, the size, type and date columns as wide as what they show
// where there is room and elided where there is not. Call after the dialog is built and before
// it is shown.
void prepareFileDialog(QFileDialog& dialog);
// The least width of the name column in that view.
int fileNameColumnLeast(const QTreeView* view);

// A reason the file layer gave, as the window shows it: its own plain reasons in Japanese, the
// system's (strerror) as the system words them.
QString windowReason(const std::string& reason);

}  // namespace kovra::ui
