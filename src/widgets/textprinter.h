#pragma once
// A printer seen as a plain text device: each line written becomes a printed
// line, and a new page starts when one is full. Reports and the file viewer
// print through it; tests put a RecordingPrinter in its place. Every call
// returns false when the printer fails; the caller then stops and calls end().

#include <QFont>
#include <QImage>
#include <string_view>

class TextPrinter {
public:
    virtual ~TextPrinter() = default;

    // The width a printed line may take, in points (1/72 inch).
    virtual double lineWidthPoints() const = 0;
    // Opens a print job writing in the given font.
    virtual bool begin(const QFont& font) = 0;
    virtual bool writeLine(std::string_view line) = 0;
    // Prints a picture on a page of its own, scaled to fit the page.
    virtual bool printImage(const QImage& image) = 0;
    // Ends the job; harmless when begin() failed.
    virtual bool end() = 0;

    // The report font: "Courier", 9 point, fixed pitch.
    static QFont reportFont();
};
