#include "ui/dialogs/sizedlg.h"

#include "board/board.h"
#include "ui/dialogs/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace kovra::ui {

bool exchangeInt(QWidget* dialog, QLineEdit* edit, int low, int high, int& value)
{
    bool ok = false;
    const int read = edit->text().trimmed().toInt(&ok, 10);
    QString report;
    if (!ok)
        report = QStringLiteral("整数を入力してください。");
    else if (read < low || read > high)
        report = QStringLiteral("%1 から %2 までの整数を入力してください。").arg(low).arg(high);
    if (!report.isEmpty()) {
        QMessageBox::warning(dialog, QApplication::applicationName(), report);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = read;
    return true;
}

CSizeDlg::CSizeDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("IDD_SIZE"));
    setWindowTitle(QStringLiteral("サイズ変更"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    const DialogUnits du = DialogUnits::forFont(font());
    setFixedSize(du.x(86), du.y(59));
    auto place = [&du](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(du.x(x), du.y(y), du.x(w), du.y(h));
    };

    // Template order is tab order.
    const SizeBoxes boxes = addSizeBoxes(this, du);
    m_widthEdit = boxes.width;
    m_heightEdit = boxes.height;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    place(ok, 7, 38, 30, 14);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setAutoDefault(true);  // Enter presses the button that has the focus
    place(cancel, 47, 38, 32, 14);
    setTabOrder(m_heightEdit, ok);
    setTabOrder(ok, cancel);

    connect(ok, &QPushButton::clicked, this, &CSizeDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSizeDlg::reject);
}

int CSizeDlg::DoModal()
{
    m_widthEdit->setText(QString::number(m_width));
    m_heightEdit->setText(QString::number(m_height));
    m_widthEdit->setFocus();
    m_widthEdit->selectAll();
    return exec();
}

bool CSizeDlg::DoDataExchange()
{
    return exchangeSize(this, {m_widthEdit, m_heightEdit}, m_width, m_height);
}

SizeBoxes addSizeBoxes(QWidget* dialog, const DialogUnits& du)
{
    auto place = [&du](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(du.x(x), du.y(y), du.x(w), du.y(h));
    };
    auto* widthLabel = new QLabel(QStringLiteral("横ｻｲｽﾞ(6～30)"), dialog);
    place(widthLabel, 7, 7, 47, 8);
    auto* width = new QLineEdit(dialog);
    width->setObjectName(QStringLiteral("IDC_WIDTH"));
    place(width, 56, 7, 22, 12);
    auto* heightLabel = new QLabel(QStringLiteral("縦ｻｲｽﾞ(6～40)"), dialog);
    place(heightLabel, 7, 23, 48, 8);
    auto* height = new QLineEdit(dialog);
    height->setObjectName(QStringLiteral("IDC_HEIGHT"));
    place(height, 56, 22, 23, 12);
    for (QLabel* label : {widthLabel, heightLabel})
        label->setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(width, height);
    return {width, height};
}

bool exchangeSize(QWidget* dialog, const SizeBoxes& boxes, int& width, int& height)
{
    int w = width;
    int h = height;
    if (!exchangeInt(dialog, boxes.width, minBoardWidth, maxBoardWidth, w))
        return false;
    width = w;
    if (!exchangeInt(dialog, boxes.height, minBoardHeight, maxBoardHeight, h))
        return false;
    height = h;
    return true;
}

void CSizeDlg::accept()
{
    if (DoDataExchange())
        QDialog::accept();
}

}  // namespace kovra::ui
