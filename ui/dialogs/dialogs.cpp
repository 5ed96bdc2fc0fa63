#include "ui/dialogs/dialogs.h"

#include "ui/dialogs/version.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace kovra::ui {

DialogUnits DialogUnits::forFont(const QFont& font)
{
    QFontMetrics metrics(font);
    // Average of the 52 Latin letters, rounded, as dialog templates have always measured it.
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, metrics.height()};
}

QString windowsFace(const QString& name)
{
    // Asked for a face it lacks, Qt first has fontconfig sort every face on the machine for a
    // stand-in, once a script the text uses, and only then tries the substitute: at start-up that
    // was a sixth of all the work before the first paint, to end on the same IPA face the
    // substitute names. The faces are listed by their Japanese names, the locale being Japanese.
    return QFontDatabase::families().contains(name, Qt::CaseInsensitive) ? name : QFont::substitute(name);
}

QFont dialogFont()
{
    QFont font(windowsFace(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPixelSize(12);
    return font;
}

namespace {

constexpr int okWidth = 50, okHeight = 14, margin = 7;

const TemplateLine aboutLines[] = {
    {margin, margin, version::aboutTitle},
    {36, 25, "Kovra 開発チーム"},
};

const TemplateLine rulesLines[] = {
    {margin, 7, "・すべての島に橋をかけ、全体をひとつながりにします。"},
    {margin, 17, "・数字はその島にかかる橋の本数を表します。"},
    {margin, 27, "・橋はタテヨコお不幸のみかけることができ、１ヶ所に"},
    {15, 37, "２本までかけることができます。"},
    {margin, 47, "・橋が交差してはいけません。"},
};

const TemplateLine createHelpLines[] = {
    {margin, 7, "マウス左クリック：数字をセットします．"},
    {margin, 19, "マウス右クリック：数字をクリアします．"},
    {margin, 31, "「全クリア」　　：全ての丸をクリアします．"},
    {margin, 43, "「解答モードへ」：解答モードへ移行します．"},
};

const TemplateLine solveHelpLines[] = {
    {margin, 5, "マウス左クリック：橋をセットします．"},
    {63, 14, "クリックする毎に種類が変わります。"},
    {63, 23, "横１→横２→縦１→縦２→（繰り返し）"},
    {margin, 33, "マウス右クリック：橋をクリアします．"},
    {margin, 42, "「一つ戻る」　　：一つ前の手順に戻します．"},
    {margin, 51, "「最初に戻る」　：解答モードの初期状態に戻ります．"},
    {margin, 60, "「自動解答」　　：自動解答を行います．"},
    {margin, 69, "「作成モードへ」：作成モードへ移行します．"},
};

template <int N>
constexpr int count(const TemplateLine (&)[N])
{
    return N;
}

}  // namespace

const DialogTemplate aboutTemplate = {100, "ﾊﾞｰｼﾞｮﾝ情報", 99, 55, aboutLines, count(aboutLines), true};
const DialogTemplate rulesTemplate = {133, "ルール説明", 178, 71, rulesLines, count(rulesLines), false};
const DialogTemplate createHelpTemplate = {134, "操作説明(作成時)", 139, 75, createHelpLines,
                                           count(createHelpLines), false};
const DialogTemplate solveHelpTemplate = {135, "操作説明(解答時)", 170, 103, solveHelpLines,
                                          count(solveHelpLines), false};

CTemplateDialog::CTemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(dialogTemplate)
{
    setWindowTitle(QString::fromUtf8(m_template.caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(dialogFont());
    DialogUnits du = DialogUnits::forFont(font());
    setFixedSize(du.x(m_template.width), du.y(m_template.height));

    for (int i = 0; i < m_template.lineCount; ++i) {
        const TemplateLine& line = m_template.lines[i];
        auto* label = new QLabel(QString::fromUtf8(line.text), this);
        label->setObjectName(QStringLiteral("line%1").arg(i + 1));
        label->move(du.x(line.x), du.y(line.y));
        label->resize(du.x(m_template.width - line.x), du.y(8) + 2);
    }
    if (m_template.withIcon) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setPixmap(QIcon(QStringLiteral(":/kovra/kovra.png")).pixmap(32, 32));
        icon->setGeometry(du.x(margin), du.y(19), 32, 32);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setGeometry(du.x(m_template.width - margin - okWidth), du.y(m_template.height - margin - okHeight),
                    du.x(okWidth), du.y(okHeight));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

CAboutDlg::CAboutDlg(QWidget* parent) : CTemplateDialog(aboutTemplate, parent) {}
CRulesDlg::CRulesDlg(QWidget* parent) : CTemplateDialog(rulesTemplate, parent) {}
CCreateHelpDlg::CCreateHelpDlg(QWidget* parent) : CTemplateDialog(createHelpTemplate, parent) {}
CSolveHelpDlg::CSolveHelpDlg(QWidget* parent) : CTemplateDialog(solveHelpTemplate, parent) {}

}  // namespace kovra::ui
