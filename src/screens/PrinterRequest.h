#pragma once

#include "print/PrintRequest.h"

class QPrinter;

// Where Qt's printer, as the print dialog left it, sends a printout: read on
// the screen's thread, so that the printing itself can go on elsewhere.
namespace PrinterRequest {

PrintRequest from(const QPrinter &printer);

} // namespace PrinterRequest
