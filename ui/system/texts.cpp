#include "ui/system/texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace kovra::ui {

namespace {

struct OwnText {
    const char* context;
    const char* source;
    const char* japanese;
};

// What the print and page setup dialogs ask for and Qt's Japanese catalogue does not have.
constexpr OwnText qtGaps[] = {
    {"QPrintSettingsOutput", "Pages", "ページ指定"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "印刷するページや範囲をカンマで区切って指定します。範囲は2つの数字をハイフンでつなぎます。"
     "例：3,5-7,9 で 3、5、6、7、9 ページを印刷します。"},
    {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
    {"QPrintSettingsOutput", "Off", "しない"},
    {"QPrintSettingsOutput", "Long side binding", "長辺綴じ"},
    {"QPrintSettingsOutput", "Short side binding", "短辺綴じ"},
    {"QPrintPropertiesWidget", "Advanced", "詳細設定"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "矛盾するオプションがあります。直してください。"},
};

// Names the catalogue leaves in English (it has "A4 Extra" for "A4 Extra"); asked before it.
constexpr OwnText qtEnglish[] = {
    {"QPageSize", "A3 Extra", "A3 エクストラ"},
    {"QPageSize", "A4 Extra", "A4 エクストラ"},
    {"QPageSize", "A4 Plus", "A4 プラス"},
    {"QPageSize", "A4 Small", "A4 スモール"},
    {"QPageSize", "A5 Extra", "A5 エクストラ"},
    {"QPageSize", "B5 Extra", "B5 エクストラ"},
    {"QPageSize", "Legal Extra", "リーガル エクストラ"},
    {"QPageSize", "Letter Extra", "レター エクストラ"},
    {"QPageSize", "Letter Plus", "レター プラス"},
    {"QPageSize", "Letter Small", "レター スモール"},
};

// The file layer's own reasons (the system's come from strerror).
constexpr OwnText fileReasons[] = {
    {nullptr, "not a regular file", "通常のファイルではありません"},
    {nullptr, "not a regular file or a pipe", "通常のファイルでもパイプでもありません"},
};

// Asked after the catalogue (installed before it), so only for what the catalogue lacks. Qt 6
// also asks for the file dialog's type names ("Folder", "Drive", ...) in a context of their own
// that the catalogue does not have yet; Qt 5 asked for the same texts as QFileDialog's, and there
// the catalogue has them.
class GapFiller : public QTranslator {
public:
    GapFiller(const QTranslator* catalogue, QObject* parent) : QTranslator(parent), m_catalogue(catalogue) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int n) const override
    {
        if (!context || !sourceText)
            return {};
        if (m_catalogue && std::strcmp(context, "QAbstractFileIconProvider") == 0)
            return m_catalogue->translate("QFileDialog", sourceText, nullptr, n);
        for (const OwnText& text : qtGaps)
            if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
                return QString::fromUtf8(text.japanese);
        return {};
    }

private:
    const QTranslator* m_catalogue;
};

// Answers only the texts of qtEnglish, installed after the catalogue so that it is asked first.
class CatalogueOverride : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (!context || !sourceText)
            return {};
        for (const OwnText& text : qtEnglish)
            if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
                return QString::fromUtf8(text.japanese);
        return {};
    }
};

// Qt writes file sizes with the locale's word for bytes ("69 バイト") but the binary prefixes
// in English ("2.93 KiB"), never through a translation; the size column is rewritten here. A
// puzzle file's type comes from the desktop's MIME database, which knows *.blg only once Kovra is
// installed; before that it is named here as the installed type names it.
class JapaneseSizes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        QVariant value = QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole)
            return value;
        if (index.column() == typeColumn) {
            const QString name = index.siblingAtColumn(0).data().toString();
            if (QFileInfo(name).suffix().compare(QLatin1String("blg"), Qt::CaseInsensitive) == 0 && !puzzleTypeKnown())
                return QStringLiteral("Kovra の問題ファイル");
            return value;
        }
        if (index.column() != sizeColumn)
            return value;
        QString text = value.toString();
        static constexpr const char* units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
        for (const char* unit : units)
            if (text.endsWith(QLatin1String(unit))) {
                text.chop(3);
                return text + QLatin1Char(unit[0]) + QStringLiteral("バイト");
            }
        return value;
    }

    static constexpr int sizeColumn = 1;
    static constexpr int typeColumn = 2;

private:
    static bool puzzleTypeKnown()
    {
        static const bool known = !QMimeDatabase().mimeTypeForFile(QStringLiteral("x.blg"), QMimeDatabase::MatchExtension).isDefault();
        return known;
    }
};

// The detail view's columns: the name column at least `nameChars` digits wide whatever the
// dialog's width, the size, type and date columns as wide as what they show where there is room,
// and narrower (their texts elided) where there is not, before the name column gives way.
class DetailColumns : public QObject {
public:
    static constexpr int nameChars = 20;

    DetailColumns(QTreeView* view) : QObject(view), m_view(view)
    {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::Interactive);
        view->viewport()->installEventFilter(this);
        // Types and dates load a little after the rows, from a worker.
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::layoutChanged, this, &DetailColumns::later);
        connect(model, &QAbstractItemModel::modelReset, this, &DetailColumns::later);
        connect(model, &QAbstractItemModel::rowsInserted, this, &DetailColumns::later);
        connect(model, &QAbstractItemModel::dataChanged, this, &DetailColumns::later);
        later();
    }

    // The characters beside the file's icon, with the cell's margins.
    static int nameWidth(const QTreeView* view)
    {
        const int icon = view->iconSize().isValid() ? view->iconSize().width()
                                                    : view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        return view->fontMetrics().horizontalAdvance(QString(nameChars, u'0')) + icon + 16;
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            arrange();
        return false;
    }

private:
    void later()
    {
        if (!m_pending) {
            m_pending = true;
            QMetaObject::invokeMethod(this, [this] { arrange(); }, Qt::QueuedConnection);
        }
    }

    void arrange()
    {
        m_pending = false;
        QHeaderView* header = m_view->header();
        const QAbstractItemView* items = m_view;  // sizeHintForColumn is public there
        const int columns = header->count();
        if (columns < 2)
            return;
        std::vector<int> wanted(static_cast<std::size_t>(columns), 0);
        int others = 0;
        for (int column = 1; column < columns; ++column) {
            const int want = header->isSectionHidden(column)
                                 ? 0
                                 : std::max(items->sizeHintForColumn(column), header->sectionSizeHint(column));
            wanted[static_cast<std::size_t>(column)] = want;
            others += want;
        }
        const int room = m_view->viewport()->width();
        const int name = std::max(nameWidth(m_view), room - others);
        // What the name column leaves is shared in proportion to what each column wants.
        const int left = std::max(0, room - name);
        for (int column = 1; column < columns; ++column) {
            const int want = wanted[static_cast<std::size_t>(column)];
            const int width = others <= left ? want : (others > 0 ? want * left / others : 0);
            header->resizeSection(column, std::max(width, header->minimumSectionSize()));
        }
        int rest = room;
        for (int column = 1; column < columns; ++column)
            if (!header->isSectionHidden(column))
                rest -= header->sectionSize(column);
        header->resizeSection(0, std::max(name, rest));
    }

    QTreeView* m_view;
    bool m_pending = false;
};

// Qt's page setup (its own dialog, the printer's properties, the preview's page setup) previews
// the page with Latin filler text, painted in code where no translation reaches; with the
// window's font, given in pixels, Qt's quarter-size font is refused and the filler shows full
// size. This page stands in for it: the same page, read from the same controls, with Japanese
// filler at half the font's size (a quarter, as Qt asks, leaves kana unreadable blots).
class SamplePage : public QWidget {
public:
    SamplePage(QWidget* setup, QWidget* parent) : QWidget(parent), m_setup(setup)
    {
        setObjectName(QStringLiteral("samplePage"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(50, 50);
        for (auto* combo : setup->findChildren<QComboBox*>())
            connect(combo, &QComboBox::currentIndexChanged, this, qOverload<>(&QWidget::update));
        for (auto* spin : setup->findChildren<QDoubleSpinBox*>())
            connect(spin, &QDoubleSpinBox::valueChanged, this, qOverload<>(&QWidget::update));
        for (auto* radio : setup->findChildren<QRadioButton*>())
            connect(radio, &QRadioButton::toggled, this, qOverload<>(&QWidget::update));
    }

    static QString fillerText()
    {
        return QStringLiteral("いろはにほへと　ちりぬるを　わかよたれそ　つねならむ　"
                              "うゐのおくやま　けふこえて　あさきゆめみし　ゑひもせす　");
    }

    // The page as the controls set it; Points when they cannot be read.
    QPageLayout pageLayout() const
    {
        const auto value = [this](const char* name) {
            const auto* spin = m_setup->findChild<QDoubleSpinBox*>(QLatin1String(name));
            return spin ? spin->value() : 0.0;
        };
        const auto* units = m_setup->findChild<QComboBox*>(QStringLiteral("unitCombo"));
        const auto unit = units ? qvariant_cast<QPageLayout::Unit>(units->currentData()) : QPageLayout::Point;
        const auto* sizes = m_setup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        QPageSize size = sizes ? qvariant_cast<QPageSize>(sizes->currentData()) : QPageSize();
        const auto* landscape = m_setup->findChild<QRadioButton*>(QStringLiteral("landscape"));
        const bool across = landscape && landscape->isChecked();
        if (!size.isValid()) {  // custom: the width and height boxes, as the page stands
            QSizeF custom(value("pageWidth"), value("pageHeight"));
            if (across)
                custom.transpose();
            size = QPageSize(custom, QPageSize::Unit(unit));
        }
        return QPageLayout(size, across ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(value("leftMargin"), value("topMargin"), value("rightMargin"), value("bottomMargin")),
                           unit);
    }

    // Columns and rows of pages on one sheet, as the pages-per-sheet choice sets them.
    QSize pagesPerSheet() const
    {
        static constexpr QSize grids[] = {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 3}, {4, 4}};
        const auto* choice = m_setup->findChild<QComboBox*>(QStringLiteral("pagesPerSheetCombo"));
        const int index = choice ? choice->currentData().toInt() : 0;
        return index >= 0 && index < int(std::size(grids)) ? grids[index] : grids[0];
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPageLayout layout = pageLayout();
        const QSizeF page = layout.fullRectPoints().size();
        if (page.isEmpty())
            return;
        const QSizeF scaled = page.scaled(width() - 10, height() - 10, Qt::KeepAspectRatio);
        QRect pageRect(QPoint(0, 0), scaled.toSize());
        pageRect.moveCenter(rect().center());
        const double xScale = scaled.width() / page.width(), yScale = scaled.height() / page.height();
        const QMarginsF margins = layout.margins(QPageLayout::Point);
        const int left = qRound(margins.left() * xScale), top = qRound(margins.top() * yScale);
        const int right = qRound(margins.right() * xScale), bottom = qRound(margins.bottom() * yScale);
        QRect marginRect(pageRect.x() + left, pageRect.y() + top, pageRect.width() - (left + right + 1),
                         pageRect.height() - (top + bottom + 1));

        QPainter painter(this);
        QColor shadow(palette().mid().color());
        for (int i = 1; i < 6; ++i) {
            shadow.setAlpha(180 - i * 30);
            const QRect offset = pageRect.adjusted(i, i, i, i);
            painter.setPen(shadow);
            painter.drawLine(offset.left(), offset.bottom(), offset.right(), offset.bottom());
            painter.drawLine(offset.right(), offset.top(), offset.right(), offset.bottom() - 1);
        }
        painter.fillRect(pageRect, palette().light());
        if (!marginRect.isValid())
            return;
        painter.setPen(QPen(palette().color(QPalette::Dark), 0, Qt::DotLine));
        painter.drawRect(marginRect);

        marginRect.adjust(2, 2, -1, -1);
        painter.setClipRect(marginRect);
        QFont small = font();
        small.setPixelSize(std::max(1, QFontInfo(font()).pixelSize() / 2));
        painter.setFont(small);
        painter.setPen(palette().color(QPalette::Dark));
        const QString text = fillerText().repeated(40);
        const QSize grid = pagesPerSheet();
        const int spacing = int(pageRect.width() * 0.1);
        const int textWidth = (marginRect.width() - spacing * (grid.width() - 1)) / grid.width();
        const int textHeight = (marginRect.height() - spacing * (grid.height() - 1)) / grid.height();
        for (int x = 0; x < grid.width(); ++x)
            for (int y = 0; y < grid.height(); ++y)
                painter.drawText(QRect(marginRect.left() + x * (textWidth + spacing),
                                       marginRect.top() + y * (textHeight + spacing), textWidth, textHeight),
                                 Qt::TextWrapAnywhere | Qt::AlignVCenter, text);
    }

private:
    QWidget* m_setup;
};

// Puts the sample page in place of Qt's in each page setup widget as it is first shown.
class SamplePages : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            std::strcmp(watched->metaObject()->className(), "QPageSetupWidget") == 0 &&
            !watched->findChild<QWidget*>(QStringLiteral("samplePage")))
            replacePreview(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void replacePreview(QWidget* setup)
    {
        auto* frame = setup->findChild<QWidget*>(QStringLiteral("preview"));
        if (!frame || !frame->layout())
            return;
        for (QWidget* qtPage : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            qtPage->hide();
        frame->layout()->addWidget(new SamplePage(setup, frame));
    }
};

}  // namespace

void installJapaneseTexts(QApplication& application)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The translator installed last is asked first: the catalogue, then the gap filler.
    auto* catalogue = new QTranslator(&application);
    const bool loaded = catalogue->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    QApplication::installTranslator(new GapFiller(loaded ? catalogue : nullptr, &application));
    if (loaded)
        QApplication::installTranslator(catalogue);
    QApplication::installTranslator(new CatalogueOverride(&application));
    application.installEventFilter(new SamplePages(&application));
}

void prepareFileDialog(QFileDialog& dialog)
{
    dialog.setProxyModel(new JapaneseSizes(&dialog));
    // Qt sizes the columns for English texts once, when the dialog is built; Japanese dates and
    // type names are wider.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        new DetailColumns(details);
        QHeaderView* header = details->header();
        // Qt keeps the header's state for the next file dialog of every Qt program: the widths
        // are left to it, the modes are not.
        QObject::connect(&dialog, &QDialog::finished, header, [header] {
            for (int column = 0; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::Interactive);
        });
    }
}

int fileNameColumnLeast(const QTreeView* view)
{
    return DetailColumns::nameWidth(view);
}

QString windowReason(const std::string& reason)
{
    for (const OwnText& text : fileReasons)
        if (reason == text.source)
            return QString::fromUtf8(text.japanese);
    return QString::fromLocal8Bit(reason);  // the system's reason, in the user's language
}

}  // namespace kovra::ui
