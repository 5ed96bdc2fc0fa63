// The bare window kovra's start-up is measured against: what any Qt Widgets program with the
// same frame does before its window maps. The same Qt libraries are linked and loaded; a main
// window the size of kovra's first window, with a menu bar of four entries (three menus and a
// command, as kovra's) over an empty central widget. Their titles are Latin, in Qt's default
// face: no translations, no fonts chosen or looked for, no pictures, no printer, no command line.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QSvgGenerator>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Never true: it only keeps the linker from dropping the libraries kovra loads too.
    if (argc > 99) {
        QSvgGenerator generator;
        return QPrinterInfo::defaultPrinterName().size();
    }
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    bar->addMenu(QStringLiteral("File(&F)"));
    bar->addAction(QStringLiteral("Resize(&S)"));
    bar->addMenu(QStringLiteral("Tools(&T)"));
    bar->addMenu(QStringLiteral("Help(&H)"));
    window.setCentralWidget(new QWidget);
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(483, 413);
    window.show();
    return QApplication::exec();
}
