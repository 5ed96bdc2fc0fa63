// atlasgen OUTDIR: draws the atlas bitmap and the application icon into OUTDIR, and the desktop's
// icons into OUTDIR/icons/SIZE/ (application.png, puzzle-file.png).

#include "atlas.h"
#include "bmp4.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "atlasgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writePng(const QString &path, const QImage &image)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "atlasgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Always offscreen: a desktop's own font settings must not change a single pixel.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: atlasgen OUTDIR\n");
        return 2;
    }
    const QDir out(args[1]);
    if (!out.exists()) {
        std::fprintf(stderr, "atlasgen: no directory %s\n", qPrintable(args[1]));
        return 2;
    }
    if (const QString missing = atlasgen::missingFonts(); !missing.isEmpty()) {
        // Drawing with a fallback face would commit boxes or a different look.
        std::fprintf(stderr, "atlasgen: fonts not installed: %s\n", qPrintable(missing));
        return 1;
    }

    const QByteArray atlas = atlasgen::encodeBmp4(atlasgen::drawAtlas());
    bool ok = writeFile(out.filePath(QStringLiteral("atlas.bmp")), atlas)
              && writePng(out.filePath(QStringLiteral("kovra.png")), atlasgen::drawIcon());
    for (const int size : atlasgen::iconSizes) {
        const QString folder = QStringLiteral("icons/%1").arg(size);
        ok = ok && out.mkpath(folder)
             && writePng(out.filePath(folder + QStringLiteral("/application.png")),
                         atlasgen::drawApplicationIcon(size))
             && writePng(out.filePath(folder + QStringLiteral("/puzzle-file.png")),
                         atlasgen::drawFileIcon(size));
    }
    return ok ? 0 : 1;
}
