#include "ui/dialogs/newpuzzledlg.h"

#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/sizedlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kovra::ui {

// Laid out in dialog units like the size dialog, whose first rows it repeats.
CNewPuzzleDlg::CNewPuzzleDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("IDD_NEW_PUZZLE"));
    setWindowTitle(QStringLiteral("新しい問題"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    const DialogUnits du = DialogUnits::forFont(font());
    setFixedSize(du.x(196), du.y(75));
    auto place = [&du](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(du.x(x), du.y(y), du.x(w), du.y(h));
    };

    const SizeBoxes boxes = addSizeBoxes(this, du);
    m_widthEdit = boxes.width;
    m_heightEdit = boxes.height;
    auto* gradeLabel = new QLabel(QStringLiteral("難しさ"), this);
    place(gradeLabel, 7, 40, 28, 8);
    auto* group = new QButtonGroup(this);
    const int left[] = {36, 80, 118, 170};
    const int width[] = {40, 34, 48, 22};
    for (int l = 0; l < 4; ++l) {
        m_levels[l] = new QRadioButton(QString::fromUtf8(human::levelNameJa(static_cast<human::Level>(l))), this);
        m_levels[l]->setObjectName(QStringLiteral("IDC_LEVEL%1").arg(l));
        place(m_levels[l], left[l], 39, width[l], 10);
        group->addButton(m_levels[l], l);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    place(ok, 7, 55, 30, 14);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setAutoDefault(true);  // Enter presses the button that has the focus
    place(cancel, 47, 55, 32, 14);
    gradeLabel->setFocusPolicy(Qt::NoFocus);
    // The four choices are one tab stop; the arrow keys move between them.
    for (QRadioButton* button : m_levels)
        button->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(m_heightEdit, m_levels[0]);
    setTabOrder(m_levels[0], m_levels[1]);
    setTabOrder(m_levels[1], m_levels[2]);
    setTabOrder(m_levels[2], m_levels[3]);
    setTabOrder(m_levels[3], ok);
    setTabOrder(ok, cancel);

    // Only the checked choice takes the focus by Tab, so the choices are one stop in the order.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        m_levels[id]->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });

    connect(ok, &QPushButton::clicked, this, &CNewPuzzleDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNewPuzzleDlg::reject);
}

int CNewPuzzleDlg::DoModal()
{
    m_widthEdit->setText(QString::number(m_width));
    m_heightEdit->setText(QString::number(m_height));
    m_levels[static_cast<int>(m_level)]->setChecked(true);
    m_widthEdit->setFocus();
    m_widthEdit->selectAll();
    return exec();
}

namespace {

// A Japanese input method types digits full width ("１０"); the size is read as if typed half width.
void halveDigits(QLineEdit* edit)
{
    QString text = edit->text();
    for (QChar& c : text)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    if (text != edit->text())
        edit->setText(text);
}

}  // namespace

void CNewPuzzleDlg::accept()
{
    halveDigits(m_widthEdit);
    halveDigits(m_heightEdit);
    if (!exchangeSize(this, {m_widthEdit, m_heightEdit}, m_width, m_height))
        return;
    for (int l = 0; l < 4; ++l)
        if (m_levels[l]->isChecked())
            m_level = static_cast<human::Level>(l);
    QDialog::accept();
}

}  // namespace kovra::ui
