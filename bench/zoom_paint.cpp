// How long a full paint of the largest board takes at a zoom: the whole scrollable picture and a
// maximised 1920 x 1080 view of it, offscreen, as the window paints its viewport.
// Usage: zoom_paint [zoom percent, default 300] [rounds, default 50]
#include "board/board.h"
#include "board/layout.h"
#include "ui/picture/atlas.h"
#include "ui/picture/paint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kovra;

namespace {

// A 30 x 40 board full of pictures: islands on every other cell of every other row, doubled
// bridges between them along the rows, single ones down the columns, some islands done.
void layLargestBoard()
{
    resetPuzzleState();
    puzzle.boardWidth = 30;
    puzzle.boardHeight = 40;
    resetBoard();
    puzzle.mode = modeSolveMoved;
    for (int x = 1; x <= 30; ++x)
        for (int y = 1; y <= 40; ++y) {
            std::uint8_t code = cellEmpty;
            if (y % 2 == 1)
                code = x % 2 == 1 ? std::uint8_t(1 + (x + y) % 8 + ((x * y) % 3 == 0 ? cellDoneOffset : 0))
                                  : std::uint8_t(cellHorizontal2);
            else if (x % 2 == 1)
                code = cellVertical1;
            puzzle.grid[x][y] = code;
        }
}

// This thread's processor time: on a busy machine the wall clock also counts other programs' turns.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int zoom = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
    const double scale = zoom / 100.0;
    layLargestBoard();

    QElapsedTimer timer;
    timer.start();
    // The window has its fonts loaded before any zoom: the first drawing here loads them.
    ui::atlas::pixmapAt(1.5);
    std::printf("atlas drawn for 150 %% with the fonts loaded first: %.2f ms\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    const QPixmap& atlas = ui::atlas::pixmapAt(scale);
    std::printf("atlas drawn for %d %%: %.2f ms (once per zoom)\n", zoom, static_cast<double>(timer.nsecsElapsed()) / 1e6);

    const layout::Size plain = layout::paintScrollSize(30, 40);
    const QSize whole(int(std::ceil(plain.width * scale)), int(std::ceil(plain.height * scale)));
    const struct {
        const char* what;
        QSize size;
        QPoint scroll;
    } cases[] = {{"whole picture", whole, {0, 0}}, {"1920 x 1080 view, scrolled to the middle", {1920, 1080},
                                                    {(whole.width() - 1920) / 2, (whole.height() - 1080) / 2}}};
    for (const auto& c : cases) {
        // The window's backing store is premultiplied ARGB.
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        // A repaint draws into a backing store that exists: the first paint, which touches the
        // image's memory for the first time, is not counted.
        {
            QPainter painter(&image);
            painter.translate(-c.scroll);
            ui::drawBoard(painter, atlas, puzzle, scale);
        }
        std::vector<double> times, cpu;
        for (int round = 0; round < rounds; ++round) {
            timer.restart();
            const double cpuStart = cpuMs();
            QPainter painter(&image);
            painter.translate(-c.scroll);
            ui::drawBoard(painter, atlas, puzzle, scale);
            painter.end();
            cpu.push_back(cpuMs() - cpuStart);
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("30 x 40 at %d %%, %s (%d x %d): median %.2f ms (processor %.2f ms), worst %.2f ms over %d "
                    "paints\n",
                    zoom, c.what, c.size.width(), c.size.height(), medianMs(times), medianMs(cpu),
                    *std::max_element(times.begin(), times.end()), rounds);
    }
    return 0;
}
