#include "ui/app/kovraapp.h"

#include "board/board.h"
#include "ui/app/commandline.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/version.h"
#include "ui/picture/printing.h"
#include "ui/system/texts.h"
#include "ui/tools/tools.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"
#include "ui/window/viewoptions.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QLocale>
#include <QPageSetupDialog>

#include <cerrno>
#include <clocale>
#include <cstdio>

// The resources live in a static library: registering them by name keeps the linker from
// dropping them.
static void initResources() { Q_INIT_RESOURCE(kovra); }

namespace kovra::ui {

void useJapaneseLocale()
{
    // Qt's standard dialogs format dates and sizes in the system locale (the file dialog's
    // columns), and it takes that from LC_ALL and LANGUAGE. The C library is set up from the
    // user's own settings first; naming a locale it may not have then changes nothing there.
    std::setlocale(LC_ALL, "");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    qputenv("LANGUAGE", "ja");
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

void setUpApplication(QApplication& application)
{
    initResources();
    application.setApplicationName(QString::fromUtf8(version::applicationTitle));
    application.setApplicationVersion(QString::fromUtf8(version::productVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral(KOVRA_APP_ID));

    // The faces the windows name are used where a machine has them, the IPA faces elsewhere.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    application.setFont(dialogFont());
}

CKovraApp::CKovraApp() = default;
CKovraApp::~CKovraApp() = default;

bool CKovraApp::InitInstance(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kovra"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("puzzle file (.blg); with --export, one or more"),
                                 QStringLiteral("[file...]"));
    addExportOptions(parser);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        m_exitStatus = exportUsage;
        return false;
    }
    // --help-all is Qt's own spelling of the same request; left unanswered it would start a
    // window nobody can see, the command line having chosen no display.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        errno = 0;
        std::printf("%s", qPrintable(parser.helpText()));
        m_exitStatus = standardOutputWritten() ? exportDone : exportCannotWrite;
        return false;
    }
    if (const std::optional<int> status = runExport(parser)) {
        m_exitStatus = *status;
        return false;
    }

    // Only now: what the command line printed stays English, as kovra-cli's does.
    installJapaneseTexts(*qApp);
    m_frame = std::make_unique<CMainFrame>(m_router);
    m_view = new CKovraView(m_frame.get());
    m_tools = std::make_unique<CTools>(*m_view, m_frame.get());
    m_frame->setCentralWidget(m_view);
    m_router.setTargets(m_view, &m_document, m_frame.get(), this);
    m_frame->setCloseQuery([this] { return m_view->SaveModified(); });

    m_document.OnNewDocument();
    m_frame->updateCaption(m_document.title());
    // A puzzle named on the command line is read as the read command does, over the board the
    // first paint would have reset, and that paint fits the window to it.
    if (!parser.positionalArguments().isEmpty()) {
        resetBoard();
        m_view->readProblem(parser.positionalArguments().constFirst());
        puzzle.resizePending = 1;
    }
    loadViewOptions();
    m_view->applyViewOptions();
    m_view->OnInitialUpdate();
    // The frame comes up fitted as the first paint will fit it, window and scrollable size, so
    // that paint changes nothing and its picture is the final one. The platform window is made
    // first for what it knows of its frame; a window manager's frame is known only once shown.
    m_frame->winId();
    m_view->fitToBoard();
    m_frame->show();
    return true;
}

bool CKovraApp::handlesCommand(int id) const
{
    switch (id) {
    case ID_APP_ABOUT:
    case ID_FILE_NEW:
    case ID_FILE_PRINT_SETUP:
    case ID_APP_EXIT:
    case ID_FILE_OPEN:  // never reached: the view takes it first
        return true;
    default:
        return false;
    }
}

void CKovraApp::onCommand(int id)
{
    switch (id) {
    case ID_APP_ABOUT: {
        CAboutDlg dialog(m_frame.get());
        dialog.exec();
        break;
    }
    case ID_FILE_NEW:
        OnFileNew();
        break;
    case ID_FILE_PRINT_SETUP: {
        QPageSetupDialog dialog(&sharedPrinter(), m_frame.get());
        dialog.exec();
        break;
    }
    case ID_APP_EXIT:
        if (m_frame)
            m_frame->close();
        break;
    default:
        break;
    }
}

void CKovraApp::OnFileNew()
{
    // The document holds nothing, so nothing is asked and the puzzle stays as it is.
    m_document.OnNewDocument();
    m_frame->updateCaption(m_document.title());
    m_view->OnInitialUpdate();
}

}  // namespace kovra::ui
