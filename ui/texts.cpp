#include "ui/texts.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

#include <cstring>
#include <string_view>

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
