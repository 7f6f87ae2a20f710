#pragma once
// The text printer over a real QPrinter: lines are drawn top to bottom in the
// job's font, with no page headers or numbers.

#include "textprinter.h"

#include <QPainter>
#include <memory>

class QPrinter;

class DeviceTextPrinter : public TextPrinter {
public:
    explicit DeviceTextPrinter(QPrinter& printer);
    ~DeviceTextPrinter() override;

    double lineWidthPoints() const override;
    bool begin(const QFont& font) override;
    bool writeLine(std::string_view line) override;
    bool printImage(const QImage& image) override;
    bool end() override;

private:
    bool newPage();

    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int y_ = 0; // top of the next line on the page
    bool pageUsed_ = false;
};
