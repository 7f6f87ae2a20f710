#pragma once
// A text printer for tests: keeps what was printed instead of printing, and
// can be told to fail at a given step to exercise the error paths.

#include "textprinter.h"

#include <string>
#include <vector>

class RecordingPrinter : public TextPrinter {
public:
    double lineWidthPoints() const override { return lineWidth_; }
    bool begin(const QFont& font) override;
    bool writeLine(std::string_view line) override;
    bool printImage(const QImage& image) override;
    bool end() override;

    // The printable width; unlimited unless a test sets it.
    void setLineWidthPoints(double points) { lineWidth_ = points; }
    // begin() fails, as with no printer at all.
    void failBegin(bool on) { failBegin_ = on; }
    // The n-th writeLine of a job (counting from 1) and every later one fail.
    void failAtLine(int n) { failAtLine_ = n; }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<QImage>& images() const { return images_; }
    const QFont& font() const { return font_; }
    int jobsBegun() const { return jobsBegun_; }
    int jobsEnded() const { return jobsEnded_; }
    bool open() const { return open_; }

private:
    std::vector<std::string> lines_;
    std::vector<QImage> images_;
    QFont font_;
    double lineWidth_ = 1e9;
    int jobsBegun_ = 0;
    int jobsEnded_ = 0;
    int linesInJob_ = 0;
    int failAtLine_ = 0;
    bool failBegin_ = false;
    bool open_ = false;
};
