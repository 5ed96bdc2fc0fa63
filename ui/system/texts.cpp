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
#include <QPageLayout>
#include <QPainter>
#include <QRadioButton>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <iterator>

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

// Qt writes file sizes with the locale's word for bytes ("69 バイト") but the binary prefixes
// in English ("2.93 KiB"), never through a translation; the size column is rewritten here.
class JapaneseSizes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        QVariant value = QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole || index.column() != sizeColumn)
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
    application.installEventFilter(new SamplePages(&application));
}

void prepareFileDialog(QFileDialog& dialog)
{
    dialog.setProxyModel(new JapaneseSizes(&dialog));
    // Qt sizes the columns for English texts once, when the dialog is built; Japanese dates and
    // type names are wider. Sized to their contents they follow every row as it loads.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column)
            header->setSectionResizeMode(column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        // Qt keeps the header's state for the next file dialog of every Qt program: the widths
        // are left to it, the modes are not.
        QObject::connect(&dialog, &QDialog::finished, header, [header] {
            for (int column = 0; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::Interactive);
        });
    }
}

QString windowReason(const std::string& reason)
{
    for (const OwnText& text : fileReasons)
        if (reason == text.source)
            return QString::fromUtf8(text.japanese);
    return QString::fromLocal8Bit(reason);  // the system's reason, in the user's language
}

}  // namespace kovra::ui
