// The new-puzzle dialog of the ﾂｰﾙ menu: a board size as the size dialog takes it, and the level a
// person needs to solve it.
#pragma once

#include "human/human.h"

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
    human::Level m_level = human::Level::medium;

    QLineEdit* widthEdit() const { return m_widthEdit; }
    QLineEdit* heightEdit() const { return m_heightEdit; }
    QRadioButton* levelButton(human::Level level) const { return m_levels[static_cast<int>(level)]; }

protected:
    void accept() override;

private:
    QLineEdit* m_widthEdit;
    QLineEdit* m_heightEdit;
    QRadioButton* m_levels[4];  // by human::Level: easy, medium, hard, expert
};

}  // namespace kovra::ui
