// The four information dialogs, built from fixed templates in dialog units.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QStringList>

namespace kovra::ui {

// Dialog units to pixels, from the dialog font's base units: x is a quarter of the average
// character width, y an eighth of the character height.
struct DialogUnits {
    int baseX;
    int baseY;
    static DialogUnits forFont(const QFont& font);
    int x(int du) const { return (du * baseX + 2) / 4; }
    int y(int du) const { return (du * baseY + 4) / 8; }
};

// The face every dialog template names, 9 points (12 pixels at 96 dots per inch).
QFont dialogFont();

// A face the windows name, where the machine has it; elsewhere the IPA face set up to stand in
// for it (setUpApplication). Fonts are made with this name, never with a face the machine lacks.
QString windowsFace(const QString& name);

// One static-text line of a template, in dialog units.
struct TemplateLine {
    int x, y;
    const char* text;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int width, height;  // dialog units
    const TemplateLine* lines;
    int lineCount;
    bool withIcon;      // the version dialog shows the application icon
};

// A plain modal dialog: static lines top to bottom and an OK button (id 1) at the bottom right.
// The commands pass the main window as parent: it owns every dialog, whichever window is active.
class CTemplateDialog : public QDialog {
public:
    CTemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    const DialogTemplate& dialogTemplate() const { return m_template; }

private:
    const DialogTemplate& m_template;
};

class CAboutDlg : public CTemplateDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
class CRulesDlg : public CTemplateDialog {
public:
    explicit CRulesDlg(QWidget* parent = nullptr);
};
class CCreateHelpDlg : public CTemplateDialog {
public:
    explicit CCreateHelpDlg(QWidget* parent = nullptr);
};
class CSolveHelpDlg : public CTemplateDialog {
public:
    explicit CSolveHelpDlg(QWidget* parent = nullptr);
};

extern const DialogTemplate aboutTemplate;
extern const DialogTemplate rulesTemplate;
extern const DialogTemplate createHelpTemplate;
extern const DialogTemplate solveHelpTemplate;

}  // namespace kovra::ui
