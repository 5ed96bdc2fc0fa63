// The new-puzzle dialog of the ﾂｰﾙ menu: a board size as the size dialog takes it, and how hard.
#pragma once

#include "complete/complete.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace kovra::ui {

class CNewPuzzleDlg : public QDialog {
public:
    explicit CNewPuzzleDlg(QWidget* owner = nullptr);

    // Shows the dialog modally: the members go into the boxes as it opens and come back from
    // them only when OK passes the size dialog's checks. Returns QDialog::Accepted or Rejected.
    int DoModal();

    int m_width = 0;
    int m_height = 0;
    complete::Grade m_grade = complete::Grade::trial;

    QLineEdit* widthEdit() const { return m_widthEdit; }
    QLineEdit* heightEdit() const { return m_heightEdit; }
    QRadioButton* gradeButton(complete::Grade grade) const { return m_grades[static_cast<int>(grade)]; }

protected:
    void accept() override;

private:
    QLineEdit* m_widthEdit;
    QLineEdit* m_heightEdit;
    QRadioButton* m_grades[3];  // by complete::Grade: deduction, trial, search
};

}  // namespace kovra::ui
