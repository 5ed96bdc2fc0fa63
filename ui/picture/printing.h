// The printer the print, preview and printer-setup commands share, so a setup choice sticks.
#pragma once

class QPrinter;

namespace kovra::ui {

QPrinter& sharedPrinter();

}  // namespace kovra::ui
