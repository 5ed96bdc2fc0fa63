/*
 * Builds one high-resolution printer on first call and returns it every time after.
 */
#include "ui/picture/printing.h"

#include <QPrinter>

namespace kovra::ui {

QPrinter& sharedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

}  // namespace kovra::ui
