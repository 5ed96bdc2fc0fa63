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
    setFixedSize(du.x(170), du.y(75));
    auto place = [&du](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(du.x(x), du.y(y), du.x(w), du.y(h));
    };

    const SizeBoxes boxes = addSizeBoxes(this, du);
    m_widthEdit = boxes.width;
    m_heightEdit = boxes.height;
    auto* gradeLabel = new QLabel(QStringLiteral("難しさ"), this);
    place(gradeLabel, 7, 40, 28, 8);
    auto* group = new QButtonGroup(this);
    const char* const names[] = {"やさしい", "ふつう", "むずかしい"};
    const int left[] = {36, 80, 118};
    const int width[] = {40, 34, 48};
    for (int g = 0; g < 3; ++g) {
        m_grades[g] = new QRadioButton(QString::fromUtf8(names[g]), this);
        m_grades[g]->setObjectName(QStringLiteral("IDC_GRADE%1").arg(g));
        place(m_grades[g], left[g], 39, width[g], 10);
        group->addButton(m_grades[g], g);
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
    // The three choices are one tab stop; the arrow keys move between them.
    for (QRadioButton* button : m_grades)
        button->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(m_heightEdit, m_grades[0]);
    setTabOrder(m_grades[0], m_grades[1]);
    setTabOrder(m_grades[1], m_grades[2]);
    setTabOrder(m_grades[2], ok);
    setTabOrder(ok, cancel);

    // Only the checked choice takes the focus by Tab, so the choices are one stop in the order.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        m_grades[id]->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });

    connect(ok, &QPushButton::clicked, this, &CNewPuzzleDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNewPuzzleDlg::reject);
}

int CNewPuzzleDlg::DoModal()
{
    m_widthEdit->setText(QString::number(m_width));
    m_heightEdit->setText(QString::number(m_height));
    m_grades[static_cast<int>(m_grade)]->setChecked(true);
    m_widthEdit->setFocus();
    m_widthEdit->selectAll();
    return exec();
}

void CNewPuzzleDlg::accept()
{
    if (!exchangeSize(this, {m_widthEdit, m_heightEdit}, m_width, m_height))
        return;
    for (int g = 0; g < 3; ++g)
        if (m_grades[g]->isChecked())
            m_grade = static_cast<complete::Grade>(g);
    QDialog::accept();
}

}  // namespace kovra::ui
