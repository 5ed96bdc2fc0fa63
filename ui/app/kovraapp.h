// The application: start-up, the document/frame/view trio with the ﾂｰﾙ menu attached to the view,
// and the application's own commands.
#pragma once

#include "ui/window/commands.h"
#include "ui/window/kovradoc.h"

#include <QStringList>
#include <memory>

class QApplication;

namespace kovra::ui {

class CMainFrame;
class CKovraView;
class CTools;

// Makes the program Japanese whatever the system locale is. Call first, before the QApplication
// exists: Qt reads the system locale from the environment once, early.
void useJapaneseLocale();

// Fonts, translations and names every window of the program relies on. Call once, after the
// QApplication exists and before any window is made.
void setUpApplication(QApplication& application);

class CKovraApp : public CCmdTarget {
public:
    CKovraApp();
    ~CKovraApp() override;

    // Creates the document, frame and view, processes the command line and shows the window.
    // Returns false when the program should end (it then prints why, the help, or carries out an
    // export); exitStatus() then says how it ended.
    bool InitInstance(const QStringList& arguments);
    int exitStatus() const { return m_exitStatus; }

    bool handlesCommand(int id) const override;
    void onCommand(int id) override;

    const CommandRouter& router() const { return m_router; }
    CKovraDoc* document() { return &m_document; }
    CMainFrame* frame() { return m_frame.get(); }
    CKovraView* view() { return m_view; }

private:
    void OnFileNew();

    CommandRouter m_router;
    CKovraDoc m_document;
    std::unique_ptr<CMainFrame> m_frame;
    CKovraView* m_view = nullptr;
    std::unique_ptr<CTools> m_tools;  // after the frame, so it goes before the view it serves
    int m_exitStatus = 0;
};

}  // namespace kovra::ui
