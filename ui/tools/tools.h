// The ﾂｰﾙ menu: a new puzzle from the generator, the check and the hint of the complete solver,
// the community's formats through the clipboard, and the export of the current puzzle.
//
// Work that may take long (generating, the complete solver) runs on a worker thread over values:
// a request or a copy of the puzzle state goes in, a value comes out and is applied on the
// user-interface thread in one step, so no paint ever sees another board than `puzzle`. Past half
// a second a progress window offers ｷｬﾝｾﾙ; while a job runs, a second one is refused. A result for
// a puzzle the user has changed in the meantime is dropped.
#pragma once

#include "ui/window/kovraview.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace kovra::ui {

class CMainFrame;

// Attaches itself to `view` while it lives, which then offers it the ﾂｰﾙ menu's commands and a
// dropped file of another format.
class CTools : public QObject, public CViewTools {
public:
    CTools(CKovraView& view, CMainFrame* frame);
    // Stops a job that still runs and waits for it.
    ~CTools() override;

    static bool handles(int id);
    bool handlesCommand(int id) const override { return handles(id); }
    void onCommand(int id) override;

    // Whether a job runs; its items are refused meanwhile.
    bool busy() const { return m_stop != nullptr; }
    // The items' enabled state for the puzzle as it is: called as the menu opens.
    void updateItems();
    // How long generating and the complete solver may take before they give up (10 s).
    void setPatience(std::chrono::milliseconds patience) { m_patience = patience; }

    void newPuzzle();
    void checkSolutions();
    void hint();
    void pasteFromClipboard();
    void copyUrl();
    void exportPicture();
    // What kovra --export writes for the puzzle as shown, by the name's ending (.pdf, .svg, .png);
    // a failure is the save command's warning.
    bool exportTo(const QString& path);

    // The clipboard read and the drop of a file of another format: the text as import reads it,
    // opened as the file import writes would open, once a changed puzzle was offered to be saved.
    // A refusal shows its reason (`from` names where the text came from); nothing changes.
    bool openImported(const QString& text, const QString& from);
    bool openImportedFile(const QString& path) override;

private:
    // Runs `work` on a worker with a stop flag it should watch; `done` gets its result on this
    // thread, and whether the user cancelled.
    template <typename Result>
    void run(const QString& label, std::function<Result(const std::atomic<bool>& stop)> work,
             std::function<void(const Result& result, bool cancelled)> done);
    void inform(const QString& text) const;

    CKovraView& m_view;
    CMainFrame* m_frame;
    std::shared_ptr<std::atomic<bool>> m_stop;   // the running job's, or none
    std::function<void()> m_waitForJob;          // blocks until the running job's worker returns
    std::chrono::milliseconds m_patience{10000};
};

}  // namespace kovra::ui
