/*
 * A modal dialog that asks for a board's width and height, laid out in dialog units taken from its
 * own font. DoModal fills the two edits from m_width and m_height, focuses the width with its text
 * selected, and runs the event loop. OK goes through accept, which closes the dialog only once
 * DoDataExchange has read both edits within the board's bounds. A bad entry shows a warning and
 * leaves the dialog open on the edit at fault.
 */
#include "ui/sizedlg.h"

#include "board/board.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace kovra::ui {

// Reads one edit as a base-10 integer after trimming spaces, and writes value only when it lies in
// low..high inclusive; with 6 to 30, " 12 " gives 12, while "31" or "1.5" warn and return false
// with value left as it was.
bool exchangeInt(QWidget* dialog, QLineEdit* edit, int low, int high, int& value)
{
    bool ok = false;
    const int read = edit->text().trimmed().toInt(&ok, 10);
    QString report;
    if (!ok)
        report = QStringLiteral("整数を入力してください。");
    else if (read < low || read > high)
        report = QStringLiteral("%1 から %2 までの整数を入力してください。").arg(low).arg(high);
    // Both failures take the same path: a warning, then focus and selection go back to the edit so
    // the user can type straight over it.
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
    // The size is fixed at 86 by 59 dialog units, so it follows the dialog font rather than a
    // pixel count.
    setFixedSize(du.x(86), du.y(59));
    auto place = [&du](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(du.x(x), du.y(y), du.x(w), du.y(h));
    };

    // Template order is tab order.
    auto* widthLabel = new QLabel(QStringLiteral("横ｻｲｽﾞ(6～30)"), this);
    place(widthLabel, 7, 7, 47, 8);
    m_widthEdit = new QLineEdit(this);
    m_widthEdit->setObjectName(QStringLiteral("IDC_WIDTH"));
    place(m_widthEdit, 56, 7, 22, 12);
    auto* heightLabel = new QLabel(QStringLiteral("縦ｻｲｽﾞ(6～40)"), this);
    place(heightLabel, 7, 23, 48, 8);
    m_heightEdit = new QLineEdit(this);
    m_heightEdit->setObjectName(QStringLiteral("IDC_HEIGHT"));
    place(m_heightEdit, 56, 22, 23, 12);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    place(ok, 7, 38, 30, 14);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setAutoDefault(true);  // Enter presses the button that has the focus
    place(cancel, 47, 38, 32, 14);
    // With the labels out of the focus chain, Tab only visits the two edits and the two buttons.
    for (QLabel* label : {widthLabel, heightLabel})
        label->setFocusPolicy(Qt::NoFocus);
    setTabOrder(m_widthEdit, m_heightEdit);
    setTabOrder(m_heightEdit, ok);
    setTabOrder(ok, cancel);

    connect(ok, &QPushButton::clicked, this, &CSizeDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSizeDlg::reject);
}

// m_width and m_height must hold the values to show before the call; the result is exec's,
// QDialog::Accepted or Rejected.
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
    int width = m_width;
    int height = m_height;
    // The width is checked and stored before the height is read, so a refused height still leaves
    // an accepted width in m_width.
    if (!exchangeInt(this, m_widthEdit, minBoardWidth, maxBoardWidth, width))
        return false;
    m_width = width;
    if (!exchangeInt(this, m_heightEdit, minBoardHeight, maxBoardHeight, height))
        return false;
    m_height = height;
    return true;
}

// Replaces QDialog::accept, so OK closes the dialog only when both values pass; otherwise it stays
// open on the edit at fault.
void CSizeDlg::accept()
{
    if (DoDataExchange())
        QDialog::accept();
}

}  // namespace kovra::ui
