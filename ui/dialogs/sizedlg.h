// The board size dialog.
#pragma once

#include <QDialog>

class QLineEdit;

namespace kovra::ui {

struct DialogUnits;

// Reads a box as a decimal integer within [low, high]. On a fault: a standard warning naming
// what is wanted, then the box is focused with its text selected for correction.
bool exchangeInt(QWidget* dialog, QLineEdit* edit, int low, int high, int& value);

// The template's width and height rows, labels and boxes, in the first tab stops; the new-puzzle
// dialog has them too.
struct SizeBoxes {
    QLineEdit* width;
    QLineEdit* height;
};
SizeBoxes addSizeBoxes(QWidget* dialog, const DialogUnits& du);

// Both boxes into `width` and `height` as the size dialog checks them: the width first, the
// height only once the width is valid; nothing is changed of a value not yet valid.
bool exchangeSize(QWidget* dialog, const SizeBoxes& boxes, int& width, int& height);

class CSizeDlg : public QDialog {
public:
    enum { IDD = 132, IDC_WIDTH = 1002, IDC_HEIGHT = 1003 };

    explicit CSizeDlg(QWidget* owner = nullptr);

    // Shows the dialog modally: the members go into the boxes as it opens and come back from
    // them only when OK passes validation. Returns QDialog::Accepted or Rejected.
    int DoModal();

    int m_width = 0;
    int m_height = 0;

    QLineEdit* widthEdit() const { return m_widthEdit; }
    QLineEdit* heightEdit() const { return m_heightEdit; }

protected:
    void accept() override;

private:
    // Boxes to members, in the order the checks run: the width first, the height only once the
    // width is valid. Reports the first fault, focuses its box and returns false.
    bool DoDataExchange();

    QLineEdit* m_widthEdit;
    QLineEdit* m_heightEdit;
};

}  // namespace kovra::ui
