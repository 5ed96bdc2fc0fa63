// Qt's own dialogs as the window opens them: Japanese throughout, and the file dialog's detail
// columns as wide as what they show.
#include "ui/system/texts.h"
#include "ui/window/commands.h"

#include "modal.h"
#include "running_app.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPageSize>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

namespace kovra::ui {
namespace {

// Names and symbols that are no English: buttons' "OK", the PDF printer, unit symbols.
const QRegularExpression notEnglish(QStringLiteral(R"(\b(OK|PDF)\b|\([A-Za-z]{1,2}\))"));
const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{2,}"));
// Lists of names rather than texts: papers, printers, the program's own file filter, paths.
const QStringList listsOfNames = {QStringLiteral("pageSizeCombo"), QStringLiteral("printers"),
                                  QStringLiteral("fileTypeCombo"), QStringLiteral("lookInCombo")};

// Every text a dialog has, shown or not yet shown, that holds an English word, as "name: text".
QStringList englishIn(QWidget* dialog)
{
    QStringList found;
    const auto look = [&](const QObject* where, const QString& text) {
        QString rest = text;
        rest.remove(notEnglish);
        if (rest.contains(englishWord))
            found << where->objectName() + QStringLiteral(": ") + text;
    };
    look(dialog, dialog->windowTitle());
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        look(widget, widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget))
            look(label, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            look(button, button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            look(group, group->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                look(tabs, tabs->tabText(i));
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !listsOfNames.contains(combo->objectName()))
            for (int i = 0; i < combo->count(); ++i)
                look(combo, combo->itemText(i));
        for (const QAction* action : widget->actions()) {
            look(widget, action->text());
            look(widget, action->toolTip());
        }
    }
    return found;
}

using QtDialogTest = RunningApp;

TEST_F(QtDialogTest, PrintPreviewAndPageSetupSpeakJapanese)
{
    QStringList english;
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}) {
        SCOPED_TRACE(id);
        bool seen = false;
        modal::onNextModal([&](QWidget* dialog) {
            seen = true;
            // The printer's properties: paper and the options a printer adds.
            if (auto* properties = dialog->findChild<QAbstractButton*>(QStringLiteral("properties"))) {
                modal::onNextModal([&](QWidget* inner) {
                    english << englishIn(inner);
                    QMetaObject::invokeMethod(inner, "reject", Qt::QueuedConnection);
                }, dialog);
                properties->click();
            }
            english << englishIn(dialog);
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        app->router().route(id);
        EXPECT_TRUE(seen);
    }
    EXPECT_TRUE(english.isEmpty()) << english.join(QLatin1Char('\n')).toStdString();
}

// Papers the catalogue names in English are Japanese in every list of papers.
TEST_F(QtDialogTest, PaperNamesAreJapanese)
{
    struct Case {
        QPageSize::PageSizeId id;
        const char* name;
    } cases[] = {
        {QPageSize::A3Extra, "A3 エクストラ"}, {QPageSize::A4Extra, "A4 エクストラ"}, {QPageSize::A4Plus, "A4 プラス"},
        {QPageSize::A4Small, "A4 スモール"},  {QPageSize::A5Extra, "A5 エクストラ"}, {QPageSize::B5Extra, "B5 エクストラ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QPageSize(c.id).name(), QString::fromUtf8(c.name));

    QStringList papers;
    modal::onNextModal([&](QWidget* dialog) {
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
            for (int i = 0; i < combo->count(); ++i)
                papers << combo->itemText(i);
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    app->router().route(ID_FILE_PRINT_SETUP);
    EXPECT_TRUE(papers.contains(QStringLiteral("A4 エクストラ"))) << papers.join(QLatin1Char(',')).toStdString();
    for (const QString& paper : papers)
        EXPECT_FALSE(paper.contains(QRegularExpression(QStringLiteral("\\b(Extra|Plus|Small)\\b")))) << paper.toStdString();
}

// The page bounds on a picture of the page preview: its paper is the palette's lightest colour.
QRect paperIn(const QImage& picture, QRgb paper)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == paper)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Qt's page preview fills the page with Latin filler text; the window shows its own page there,
// following the paper and orientation chosen.
TEST_F(QtDialogTest, PageSetupPreviewsItsOwnPage)
{
    QStringList shown;
    QSize portrait, landscape;
    modal::onNextModal([&](QWidget* dialog) {
        QWidget* frame = dialog->findChild<QWidget*>(QStringLiteral("preview"));
        ASSERT_NE(frame, nullptr);
        for (QWidget* page : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (page->isVisible())
                shown << page->objectName();
        if (QWidget* page = frame->findChild<QWidget*>(QStringLiteral("samplePage"))) {
            const QRgb paper = page->palette().light().color().rgb();
            portrait = paperIn(page->grab().toImage(), paper).size();
            dialog->findChild<QAbstractButton*>(QStringLiteral("landscape"))->click();
            landscape = paperIn(page->grab().toImage(), paper).size();
        }
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    app->router().route(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(shown, QStringList{QStringLiteral("samplePage")});
    EXPECT_GT(portrait.height(), portrait.width());
    EXPECT_GT(landscape.width(), landscape.height());
}

TEST_F(QtDialogTest, FileDialogShowsJapaneseSizesTypesAndNamesAtAnyWidth)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& [name, size] : {std::pair{"small.blg", 69}, std::pair{"large.blg", 3000}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    // Qt's file dialog restores the header it saved last time, and saves it again when closed.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    QStringList sizes, types;
    std::vector<std::string> cut;
    modal::onNextModal([&](QWidget* modalWidget) {
        auto* dialog = qobject_cast<QFileDialog*>(modalWidget);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder.path());
        dialog->setViewMode(QFileDialog::Detail);
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        QAbstractItemModel* model = details->model();
        // The rows come at once, their types and dates a little later from a worker.
        const auto loaded = [&] {
            const QModelIndex root = details->rootIndex();
            if (model->rowCount(root) != 3)
                return false;
            for (int row = 0; row < 3; ++row)
                if (model->index(row, 2, root).data().toString().isEmpty() ||
                    model->index(row, 3, root).data().toString().isEmpty())
                    return false;
            return true;
        };
        EXPECT_TRUE(waits::until(loaded));
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
            sizes << model->index(row, 1, details->rootIndex()).data().toString();
            if (model->index(row, 0, details->rootIndex()).data().toString().endsWith(QLatin1String(".blg")))
                types << model->index(row, 2, details->rootIndex()).data().toString();
        }

        // The name column is never narrower than its least; the others are whole where the view
        // has room for them beside it.
        const QAbstractItemView* view = details;  // sizeHintForColumn is public there
        QHeaderView* header = details->header();
        const int least = fileNameColumnLeast(details);
        for (int width : {360, 420, 640, 1200}) {
            dialog->resize(width, 480);
            EXPECT_TRUE(waits::until([&] { return details->viewport()->width() < width && header->sectionSize(0) >= least; }));
            const std::string at = "width " + std::to_string(width);
            if (header->sectionSize(0) < least)
                cut.push_back(at + ", names: " + std::to_string(header->sectionSize(0)) + " < " + std::to_string(least));
            int wanted = 0;
            for (int column = 1; column <= 3; ++column)
                wanted += std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
            if (details->viewport()->width() < least + wanted)
                continue;
            for (int column = 1; column <= 3; ++column) {
                const int needed = std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
                if (header->sectionSize(column) < needed)
                    cut.push_back(at + ", column " + std::to_string(column) + ": " +
                                  std::to_string(header->sectionSize(column)) + " < " + std::to_string(needed));
            }
        }
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    app->router().route(ID_FILE_OPEN);

    // What it leaves for the next file dialog of any Qt program sizes nothing by itself.
    QHeaderView saved(Qt::Horizontal);
    QStandardItemModel columns(0, 4);
    saved.setModel(&columns);
    ASSERT_TRUE(saved.restoreState(QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
                                       .value(QStringLiteral("FileDialog/treeViewHeader"))
                                       .toByteArray()));
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(saved.sectionResizeMode(column), QHeaderView::Interactive) << column;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, testSettingsPath());

    sizes.sort();
    EXPECT_EQ(sizes, QStringList({QString(), QStringLiteral("2.93 Kバイト"), QStringLiteral("69 バイト")}));
    EXPECT_TRUE(cut.empty()) << cut.front();
    // Named as the installed desktop names the type, whether Kovra is installed or not.
    EXPECT_EQ(types, QStringList({QStringLiteral("Kovra の問題ファイル"), QStringLiteral("Kovra の問題ファイル")}));
}

}  // namespace
}  // namespace kovra::ui
