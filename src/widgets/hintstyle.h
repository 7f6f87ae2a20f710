#pragma once
// The application style with the program's hint delay: tool tips appear
// after 1000 ms. Everything else is the wrapped style's.

#include <QProxyStyle>

class HintStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int WakeUpDelayMs = 1000;

    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
