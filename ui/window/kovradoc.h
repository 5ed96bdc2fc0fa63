// The document: the puzzle lives in `kovra::puzzle`, so it holds nothing.
#pragma once

#include "ui/window/commands.h"

#include <QString>

namespace kovra::ui {

class CKovraDoc : public CCmdTarget {
public:
    bool handlesCommand(int) const override { return false; }
    void onCommand(int) override {}
    // Re-initialises the (empty) document; the title goes back to the document name.
    bool OnNewDocument();
    const QString& title() const { return m_title; }

private:
    QString m_title = QStringLiteral("Kovra");
};

}  // namespace kovra::ui
