#pragma once
// The print dialog: a document name, a function that gives the PDF bytes for
// the chosen page format, and an optional page format.

#include "veyra/messenger.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace korvane::plugins {

// A page format in points.
struct PageFormat {
    double width = 0;
    double height = 0;
    double marginTop = 0, marginRight = 0, marginBottom = 0, marginLeft = 0;

    bool isLandscape() const { return width > height; }
    // A4 with 2 cm margins, portrait and landscape.
    static PageFormat a4();
    static PageFormat a4Landscape();
};

using LayoutFunction = std::function<QCoro::Task<QByteArray>(PageFormat)>;

// Opens the print dialog; once a printer is chosen, calls layout for the
// document and prints it. Completes when the dialog has closed: true when the
// document was printed, false when cancelled or when layout gave no bytes.
// Failures of the channel or of layout throw.
QCoro::Task<bool> layoutPdf(QString name, LayoutFunction layout, std::optional<PageFormat> format = std::nullopt);

// layoutPdf for a finished document: the bytes as they are, whatever page
// format the dialog asks for. Empty bytes open no dialog and give false.
QCoro::Task<bool> printPdfBytes(QString name, QByteArray bytes);

namespace detail {
void installPrintingHandler(veyra::BinaryMessenger *messenger);
}

}  // namespace korvane::plugins
