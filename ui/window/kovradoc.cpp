/*
 * Resets only the document title; the document holds no puzzle.
 */
#include "ui/window/kovradoc.h"

namespace kovra::ui {

bool CKovraDoc::OnNewDocument()
{
    m_title = QStringLiteral("Kovra");
    return true;
}

}  // namespace kovra::ui
