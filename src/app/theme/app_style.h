#pragma once

#include <QProxyStyle>

// The base style under the generated style sheet: Fusion, with the parts a style sheet cannot
// draw from a palette: check boxes and switches, coloured from the palette in force at paint
// time.
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

    static constexpr int kCheckBoxSize = 18;
    static constexpr QSize kSwitchSize{40, 22};
};
