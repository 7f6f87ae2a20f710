#include "printerservice.h"

#include "devicetextprinter.h"

#include <QPrinter>
#include <memory>

namespace {
TextPrinter* standInPrinter = nullptr;
}

QPrinter& PrinterService::printer()
{
    // Never destroyed: the print system may be gone by the time static
    // objects are torn down.
    static QPrinter* const printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

TextPrinter& PrinterService::textPrinter()
{
    if (standInPrinter)
        return *standInPrinter;
    static DeviceTextPrinter* const device = new DeviceTextPrinter(printer());
    return *device;
}

void PrinterService::install(TextPrinter* standIn)
{
    standInPrinter = standIn;
}
