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
#include "ui/window/pointer.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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
    // Starts a job's worker thread; throws std::system_error when the system refuses one (a
    // process limit), as std::thread does. Tests put a refusing one in its place.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
    void setThreadStarter(ThreadStarter starter) { m_startThread = std::move(starter); }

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
    // thread, and whether the user cancelled. Where the system refuses a worker, says so and,
    // if the user agrees, runs `work` here, the window waiting meanwhile, as kovra-cli goes on
    // alone; no progress window shows for a job that never started.
    template <typename Result>
    void run(const QString& label, std::function<Result(const std::atomic<bool>& stop)> work,
             std::function<void(const Result& result, bool cancelled)> done);
    // An information box; `spans` are outlined on the board while it is open, and it stands
    // clear of them.
    void inform(const QString& text, std::vector<PointedSpan> spans = {}) const;
    // The running job's worker has returned: its result is applied.
    void finishJob();

    CKovraView& m_view;
    CMainFrame* m_frame;
    std::shared_ptr<std::atomic<bool>> m_stop;   // the running job's, or none
    std::thread m_worker;                        // the running job's, or the last one's
    ThreadStarter m_startThread;
    std::function<void()> m_finishJob;           // applies the running job's result
    std::chrono::milliseconds m_patience{10000};
};

}  // namespace kovra::ui
